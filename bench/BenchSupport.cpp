#include "BenchSupport.h"
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace Bench {

bool useHome(const QString &path, const char *tool)
{
    if (path.isEmpty()) {
        std::fprintf(stderr, "%s: no home folder given\n", tool);
        return false;
    }
    QString abs = QDir::cleanPath(QDir().absoluteFilePath(path));
    if (!QDir().mkpath(abs)) {
        std::fprintf(stderr, "%s: cannot create %s\n", tool, qPrintable(abs));
        return false;
    }
    qputenv("VANTOREL_HOME", QFile::encodeName(abs));
    return true;
}

void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

ConsoleDialogs::ConsoleDialogs() : m_previous(&Dlg::service()) { Dlg::setService(this); }
ConsoleDialogs::~ConsoleDialogs() { Dlg::setService(m_previous); }

int ConsoleDialogs::message(const Dlg::Request &req)
{
    ++m_count;
    std::fprintf(stderr, "[%s] %s\n", qPrintable(req.caption), qPrintable(Dlg::displayText(req.text)));
    if (req.buttons & Dlg::No)
        return Dlg::mrNo;
    if (req.buttons & Dlg::Cancel)
        return Dlg::mrCancel;
    return Dlg::mrOk;
}

bool ConsoleDialogs::input(const QString &caption, const QString &prompt, QString &, bool)
{
    ++m_count;
    std::fprintf(stderr, "[%s] %s (no answer)\n", qPrintable(caption), qPrintable(prompt));
    return false;
}

FixedClock::FixedClock(const QDateTime &now) : m_now(now), m_previous(&Clock::instance())
{
    Clock::setInstance(this);
}
FixedClock::~FixedClock() { Clock::setInstance(const_cast<Clock *>(m_previous)); }

static uint64_t splitmix(uint64_t &x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

Rng::Rng(uint64_t seed)
{
    for (auto &v : s)
        v = splitmix(seed);
}

uint64_t Rng::next()
{
    uint64_t result = rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

double Rng::unit() { return double(next() >> 11) * 0x1.0p-53; }

int Rng::range(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    return lo + int(unit() * double(int64_t(hi) - lo + 1));
}

double Rng::normal()
{
    double sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += unit();
    return sum - 6.0;
}

int Rng::weighted(const std::vector<double> &cumulative)
{
    double r = unit() * cumulative.back();
    auto it = std::upper_bound(cumulative.begin(), cumulative.end(), r);
    return int(std::min<size_t>(size_t(it - cumulative.begin()), cumulative.size() - 1));
}

std::vector<double> cumulate(const std::vector<double> &weights)
{
    std::vector<double> c(weights.size());
    std::partial_sum(weights.begin(), weights.end(), c.begin());
    return c;
}

static long long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k(key);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

long long peakRssKb() { return statusKb("VmHWM:"); }
long long currentRssKb() { return statusKb("VmRSS:"); }

WriterWaits readWriterLog(const QByteArray &log, const std::vector<Span> &spans)
{
    WriterWaits w;
    for (const QByteArray &line : log.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3 || (f[0] != "wait" && f[0] != "fail"))
            continue;
        ++w.all;
        const int64_t start = f[1].toLongLong();
        const double ms = f[2].toDouble();
        const int64_t end = start + int64_t(ms * 1e6);
        if (f[0] == "fail") {
            ++w.failed;
            std::printf("  failed check-in after %.0f ms: %s\n", ms, f.mid(3).join(' ').constData());
        }
        if (std::any_of(spans.begin(), spans.end(), [&](const Span &s) { return start < s.to && end > s.from; }))
            w.during.push_back(ms);
        else
            w.longestOutside = std::max(w.longestOutside, ms);
    }
    return w;
}

void printWriterWaits(const WriterWaits &w, int intervalMs, const char *what)
{
    const Summary s = summarize(w.during);
    std::printf("check-ins     %d in all, one every %d ms; %d during %s\n", w.all, intervalMs, int(w.during.size()), what);
    std::printf("  during      longest wait %.1f ms, median %.1f ms, p95 %.1f ms\n", s.max, s.median, s.p95);
    std::printf("  otherwise   longest %.1f ms\n", w.longestOutside);
    std::printf("failed        %d check-ins\n", w.failed);
}

Summary summarize(std::vector<double> values)
{
    Summary s;
    s.n = int(values.size());
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
        // nearest rank
        size_t i = size_t(std::ceil(q * double(values.size()))) - 1;
        return values[std::min(i, values.size() - 1)];
    };
    s.median = values.size() % 2 ? values[values.size() / 2]
                                  : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    s.p95 = at(0.95);
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    s.min = values.front();
    s.max = values.back();
    return s;
}

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double secondsSince(int64_t startNs) { return double(nowNs() - startNs) / 1e9; }

std::string shortenedSql(const std::string &sql)
{
    size_t from = sql.find("SELECT "), to = sql.find(" FROM ");
    if (from != 0 || to == std::string::npos || to < 80)
        return sql;
    int columns = 1;
    for (size_t k = 7; k < to; ++k)
        columns += sql[k] == ',';
    return "SELECT <" + std::to_string(columns) + " columns>" + sql.substr(to);
}

} // namespace Bench
