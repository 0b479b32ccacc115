#include "common/KorFont.h"
#include <QStringList>

namespace KorFont {

void installSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList proportional{QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic"),
                                   QStringLiteral("Noto Sans CJK KR")};
    const QStringList fixed{QStringLiteral("NanumGothicCoding"), QStringLiteral("NanumGothic")};
    for (const char16_t *name : {u"굴림", u"Gulim"})
        QFont::insertSubstitutions(QString::fromUtf16(name), proportional);
    for (const char16_t *name : {u"굴림체", u"GulimChe"})
        QFont::insertSubstitutions(QString::fromUtf16(name), fixed);
}

QFont font(const QString &family, int pointSize)
{
    installSubstitutions();
    QFont f(family, pointSize);
    return f;
}

} // namespace KorFont
