// bench_zipcode: the road-name zip-code import of one province from a generated CSV (one
// transaction that replaces the province's rows), the same from an archive (how soon its first
// step is told), and finding a town in a full parcel zip-code
// table through the zip-code screen's own cursor.
#include "BenchSupport.h"
#include "KoreanWords.h"
#include "common/ZipArchive.h"
#include "data/Schema.h"
#include "data/Table.h"
#include "data/uDm.h"
#include "masterdata/uZipcode.h"
#include "shell/RoadZipcodeImport.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString pick(Bench::Rng &rng, const std::vector<const char *> &list)
{
    return QString::fromUtf8(list[size_t(rng.range(0, int(list.size()) - 1))]);
}

// A town name such as "세종3동": a road's first syllables, a number, "동".
QString townName(Bench::Rng &rng)
{
    const auto &d = Words::districts()[size_t(rng.range(0, int(Words::districts().size()) - 1))];
    return pick(rng, d.roads).left(2) + QString::number(rng.range(1, 9)) + QStringLiteral("동");
}

bool writeCsv(const QString &path, int rows, Bench::Rng &rng)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(RoadZipcodeImport::columns().join(QLatin1Char(',')).toUtf8() + "\n");
    const auto &districts = Words::districts();
    for (int i = 0; i < rows; ++i) {
        const auto &d = districts[size_t(rng.range(0, int(districts.size()) - 1))];
        const int from = rng.range(1, 300);
        const QString line = QStringLiteral("%1,서울특별시,%2,,%3,%4,\"%5~%6,%7\",%8,\n")
                                 .arg(d.zipFrom + rng.range(0, 99), 5, 10, QLatin1Char('0'))
                                 .arg(QString::fromUtf8(d.gugun))
                                 .arg(qint64(111000000000) + i)
                                 .arg(pick(rng, d.roads))
                                 .arg(from)
                                 .arg(from + rng.range(1, 40))
                                 .arg(from + 50)
                                 .arg(townName(rng));
        f.write(line.toUtf8());
    }
    return true;
}

void fillZipcodes(SqliteDb &db, int rows, Bench::Rng &rng)
{
    Transaction tx(db);
    for (int i = 0; i < rows; ++i) {
        const auto &d = Words::districts()[size_t(rng.range(0, int(Words::districts().size()) - 1))];
        db.exec(QStringLiteral("INSERT INTO Zipcode (Zipcode, Sido, Gugun, Dong, Bunji) VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("%1").arg(d.zipFrom + rng.range(0, 99), 5, 10, QLatin1Char('0')),
                 QString::fromUtf8(d.sido).left(2), QString::fromUtf8(d.gugun), townName(rng),
                 QString::number(rng.range(1, 999))});
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    Bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times the road zip-code import and the zip-code screen's town find."));
    p.addHelpOption();
    QCommandLineOption rowsOpt(QStringLiteral("rows"), QStringLiteral("CSV rows (300000)"), QStringLiteral("n"), QStringLiteral("300000"));
    QCommandLineOption zipOpt(QStringLiteral("zipcodes"), QStringLiteral("rows of the Zipcode table (60000)"), QStringLiteral("n"), QStringLiteral("60000"));
    QCommandLineOption findsOpt(QStringLiteral("finds"), QStringLiteral("finds to time (1000)"), QStringLiteral("n"), QStringLiteral("1000"));
    p.addOptions({rowsOpt, zipOpt, findsOpt});
    p.process(app);
    const int rows = p.value(rowsOpt).toInt(), zipcodes = p.value(zipOpt).toInt(), finds = p.value(findsOpt).toInt();

    QTemporaryDir home;
    if (!home.isValid() || !Bench::useHome(home.path(), "bench_zipcode"))
        return 1;
    Bench::ConsoleDialogs dialogs;
    if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 1;
    TDm dm;
    Dm = &dm;
    Bench::Rng rng(1);

    // Import: a province already holding its rows (the second download), replaced in one go.
    const QString csv = home.filePath(QStringLiteral("seoul.csv"));
    if (!writeCsv(csv, rows, rng))
        return 1;
    const QStringList seoul = {QStringLiteral("서울특별시")};
    RoadZipcodeImport::Result first = RoadZipcodeImport::importCsv(dm.Database, {csv}, seoul);
    int64_t t0 = Bench::nowNs();
    RoadZipcodeImport::Result again = RoadZipcodeImport::importCsv(dm.Database, {csv}, seoul);
    const double replaceSeconds = Bench::secondsSince(t0);
    if (!first.ok || !again.ok) {
        std::fprintf(stderr, "bench_zipcode: import failed: %s\n", qPrintable(first.error + again.error));
        return 1;
    }
    std::printf("import        %d rows, %.1f MB CSV: %.2f s over %lld existing rows (first into an empty table)\n", rows,
                double(QFileInfo(csv).size()) / 1048576.0, replaceSeconds, (long long)first.rows);

    // The same rows as a downloaded archive: how soon the window hears of it, unpacking first
    // (without it, its first step would be the first rows going in).
    const QString zip = home.filePath(QStringLiteral("seoul.zip"));
    if (!ZipArchive::write(zip, {csv}, QString(), {})) {
        std::fprintf(stderr, "bench_zipcode: archive not written\n");
        return 1;
    }
    // When each step is told: unpacking, then removing the old rows and the rows going in.
    std::vector<double> unpackSteps, otherSteps;
    t0 = Bench::nowNs();
    const RoadZipcodeImport::Result unpacked = RoadZipcodeImport::importArchive(
        dm.Database, zip, home.filePath(QStringLiteral("Temp")), seoul,
        [&](qint64, qint64, qint64) { otherSteps.push_back(Bench::secondsSince(t0)); },
        [&](qint64, qint64) { otherSteps.push_back(Bench::secondsSince(t0)); },
        [&](qint64, qint64) { unpackSteps.push_back(Bench::secondsSince(t0)); });
    const double archiveSeconds = Bench::secondsSince(t0);
    if (!unpacked.ok || unpackSteps.empty() || otherSteps.empty()) {
        std::fprintf(stderr, "bench_zipcode: archive import failed: %s\n", qPrintable(unpacked.error));
        return 1;
    }
    double longestUnpackGap = unpackSteps.front();
    for (size_t i = 1; i < unpackSteps.size(); ++i)
        longestUnpackGap = std::max(longestUnpackGap, unpackSteps[i] - unpackSteps[i - 1]);
    std::printf("archive       %.1f MB: first step told after %.3f s, longest wait while unpacking %.3f s, "
                "unpacked after %.3f s (the first step without telling the unpacking), all %.2f s\n",
                double(QFileInfo(zip).size()) / 1048576.0, unpackSteps.front(), longestUnpackGap, otherSteps.front(),
                archiveSeconds);

    // Find: the screen's cursor on a full table, town by town as typed in its find box.
    fillZipcodes(dm.Database, zipcodes, rng);
    TFrmZipcode screen;
    std::vector<double> times;
    for (int i = 0; i < finds; ++i) {
        const QString town = townName(rng).left(rng.range(1, 3));
        t0 = Bench::nowNs();
        FindZipcodeDong(*screen.DbZipcode, town);
        times.push_back(Bench::secondsSince(t0) * 1000.0);
        if (screen.DbZipcode->fieldByName(QStringLiteral("Dong")).asString().compare(town, Qt::CaseInsensitive) < 0
            && !screen.DbZipcode->eof()) {
            std::fprintf(stderr, "bench_zipcode: find landed before %s\n", qPrintable(town));
            return 1;
        }
    }
    const Bench::Summary s = Bench::summarize(times);
    std::printf("find dong     %d rows in Zipcode, %d finds: median %.3f ms, p95 %.3f ms, max %.3f ms\n", zipcodes, s.n,
                s.median, s.p95, s.max);
    return 0;
}
