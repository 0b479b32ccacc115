#include "common/Sound.h"
#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace Sound {

namespace {

// One effect for the whole program: like the desk's old sound call, a new prompt cuts off the
// one before it instead of talking over it.
class EffectPlayer : public Player
{
public:
    void play(const QString &path) override
    {
        if (!QCoreApplication::instance())
            return;
        if (!m_effect)
            m_effect = new QSoundEffect(QCoreApplication::instance());
        m_effect->stop();
        const QUrl url = QUrl::fromLocalFile(path);
        if (m_effect->source() != url)
            m_effect->setSource(url);
        m_effect->play();
    }

private:
    QPointer<QSoundEffect> m_effect;
};

EffectPlayer &realPlayer()
{
    static EffectPlayer p;
    return p;
}

Player *g_player = nullptr;

} // namespace

Player *player() { return g_player ? g_player : &realPlayer(); }

void setPlayer(Player *p) { g_player = p; }

void play(const QString &path) { player()->play(path); }

} // namespace Sound
