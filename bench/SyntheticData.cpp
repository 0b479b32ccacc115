#include "SyntheticData.h"
#include "BenchSupport.h"
#include "BulkInsert.h"
#include "CentreCatalogue.h"
#include "KoreanWords.h"
#include "common/KorCodec.h"
#include "data/Catalogue.h"
#include "data/Schema.h"
#include "common/SolarLunar.h"
#include <sqlite3.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Bench {
namespace {

using namespace Centre;

enum Kind : uint8_t { kOrdinary, kPeriod, kCouponKind };
enum PayKind : uint8_t { payCash, payCard, payPoints };
const char *const kPayWords[] = {"현금", "신용카드", "적립금"};
const char *const kKindWords[] = {"일반회원", "기간회원", "쿠폰회원"};
const char *const kWindowFrom[] = {"00:00", "06:00", "18:00"};
const char *const kWindowTo[] = {"24:00", "12:00", "23:00"};

// Rows of every table are written in the order they happened: day, second of the day, member.
uint64_t makeKey(int day, int secs, int member)
{
    return (uint64_t(day) << 48) | (uint64_t(secs) << 31) | uint64_t(member);
}
int keyDay(uint64_t k) { return int(k >> 48); }
int keySecs(uint64_t k) { return int((k >> 31) & 0x1FFFF); }
int keyMember(uint64_t k) { return int(k & 0x7FFFFFFF); }

QByteArray code4(int index) { return QByteArray::number(index + 1).rightJustified(4, '0'); }

QByteArray hhmm(int secs)
{
    char b[32];
    std::snprintf(b, sizeof b, "%02d:%02d", secs / 3600 % 24, secs / 60 % 60);
    return QByteArray(b);
}

QByteArray digits(Rng &r, int n)
{
    QByteArray s(n, '0');
    for (auto &c : s)
        c = char('0' + r.range(0, 9));
    return s;
}

QByteArray dateText(const QDate &d) { return Dates::toText(d).toUtf8(); }

double roundTo(double v, double unit) { return std::round(v / unit) * unit; }

// Days of the history as offsets from its first day, with their stored texts made once.
class Calendar
{
public:
    Calendar(const QDate &first, const QDate &last, int ahead) : m_first(first), m_last(int(first.daysTo(last)))
    {
        int n = m_last + 1 + ahead;
        m_date.reserve(n);
        m_month.reserve(n);
        m_dow.reserve(n);
        for (int i = 0; i < n; ++i) {
            QDate d = first.addDays(i);
            m_date.push_back(dateText(d));
            m_month.push_back(Dates::monthText(d).toUtf8());
            m_dow.push_back(uint8_t(d.dayOfWeek()));
        }
        for (int w = 1; w <= 7; ++w) {
            QString letter = Dates::korWeekLetter(first.addDays((w - first.dayOfWeek() + 7) % 7));
            m_week[w].utf8 = letter.toUtf8();
            m_week[w].bytes = KorCodec::byteLength(letter);
        }
    }
    int lastDay() const { return m_last; }
    QDate at(int day) const { return m_first.addDays(day); }
    int of(const QDate &d) const { return int(m_first.daysTo(d)); }
    bool cached(int day) const { return day >= 0 && day < int(m_date.size()); }
    QByteArray date(int day) const { return cached(day) ? m_date[day] : dateText(at(day)); }
    QByteArray month(int day) const { return cached(day) ? m_month[day] : Dates::monthText(at(day)).toUtf8(); }
    int dow(int day) const { return cached(day) ? m_dow[day] : at(day).dayOfWeek(); }
    const KText &week(int day) const { return m_week[dow(day)]; }
    int addMonths(int day, int months) const { return of(at(day).addMonths(months)); }

private:
    QDate m_first;
    int m_last;
    std::vector<QByteArray> m_date, m_month;
    std::vector<uint8_t> m_dow;
    KText m_week[8];
};

struct Member
{
    QByteArray gono;
    KText name;
    uint8_t sur = 0, g1 = 0, g2 = 0; // name parts, for the Latin spelling
    uint8_t kind = kOrdinary, sex = 0, window = 0, habit = 18;
    int8_t programme = -1, trainer = -1;
    int first = 0, leave = 0;
    float weight = 1;
    int visits = 0;
    // what the history left in the member row
    int incount = 0, outcount = 0, jancount = 0;
    double outPay = 0, miPay = 0, bonus = 0;
    int lastVisit = -1, lastPayment = -1, startDate = -1, endDate = -1, expire = -1;
    int racaNo = 0;
    bool cloth = false;
};

struct RegistryRow { uint64_t key; int start, end; double outPay, inPay, miPay; uint8_t payKind; };
struct CouponRow { uint64_t key; int coupon, expire; uint8_t payKind; };
struct InoutRow { uint64_t key; int goods; int su; uint8_t payKind; double outPay, inPay, miPay, point; }; // goods -1: payment
struct LockerLogRow { uint64_t key; bool refund; int racaNo, start, end; double pay, prePay; };
struct Locker { int member = -1, start = -1, end = -1; double pay = 0; bool returned = false; };
struct Trainer { KText name; QByteArray tel, juno; QDate birth; double pay; };

struct PersonName { KText text; uint8_t sur, g1, g2; };

std::vector<double> shares(const std::vector<Words::Syllable> &v)
{
    std::vector<double> w;
    for (const auto &s : v)
        w.push_back(s.weight);
    return cumulate(w);
}

} // namespace

struct SyntheticData::Impl
{
    sqlite3 *db;
    GenOptions o;
    Calendar cal;
    int last;
    int width;
    std::vector<Member> members;
    std::vector<Trainer> trainers;
    std::vector<uint64_t> visits;
    std::vector<RegistryRow> registry;
    std::vector<CouponRow> coupons;
    std::vector<InoutRow> inout;
    std::vector<LockerLogRow> lockerLog;
    std::vector<Locker> lockers[2];
    std::vector<double> income[accPayments + 1]; // per cash-book income account, per day
    std::vector<double> surCum, maleCum1, maleCum2, femaleCum1, femaleCum2, districtCum;
    GenReport report;

    Impl(sqlite3 *d, const GenOptions &opt)
        : db(d), o(opt), cal(opt.until.addYears(-opt.years).addDays(1), opt.until, 800), last(cal.lastDay())
    {
        width = std::max(5, int(QByteArray::number(o.members).size()));
        for (auto &v : income)
            v.assign(size_t(last) + 1, 0.0);
        surCum = shares(Words::surnames());
        maleCum1 = shares(Words::maleFirst());
        maleCum2 = shares(Words::maleSecond());
        femaleCum1 = shares(Words::femaleFirst());
        femaleCum2 = shares(Words::femaleSecond());
        std::vector<double> dw;
        for (const auto &dist : Words::districts())
            dw.push_back(QByteArray(dist.sido).startsWith("서울") ? 9 : QByteArray(dist.sido).startsWith("경기") ? 3 : 1);
        districtCum = cumulate(dw);
    }

    // Independent streams per phase and per member, so a change in one part leaves the others.
    uint64_t stream(uint64_t phase, uint64_t member = 0) const
    {
        return o.seed * 0x9E3779B97F4A7C15ull + phase * 0xD1B54A32D192ED03ull + member * 0xA24BAED4963EE407ull;
    }

    PersonName makeName(Rng &r, bool female) const
    {
        PersonName n;
        n.sur = uint8_t(r.weighted(surCum));
        const auto &f1 = female ? Words::femaleFirst() : Words::maleFirst();
        const auto &f2 = female ? Words::femaleSecond() : Words::maleSecond();
        n.g1 = uint8_t(r.weighted(female ? femaleCum1 : maleCum1));
        n.g2 = uint8_t(r.weighted(female ? femaleCum2 : maleCum2));
        if (QByteArray(f1[n.g1].text) == f2[n.g2].text)
            n.g2 = uint8_t((n.g2 + 1) % f2.size());
        n.text.add(Words::surnames()[n.sur].text).add(f1[n.g1].text).add(f2[n.g2].text);
        return n;
    }

    QByteArray latinGiven(const Member &m) const
    {
        const auto &f1 = m.sex ? Words::femaleFirst() : Words::maleFirst();
        const auto &f2 = m.sex ? Words::femaleSecond() : Words::maleSecond();
        return QByteArray(f1[m.g1].roman) + f2[m.g2].roman;
    }

    int weekMaskOf(const Member &m) const
    {
        return m.kind == kPeriod ? weekMask(kWeeks[kProgrammes[m.programme].week].letters) : 0xFE;
    }
    int endOf(const Member &m) const { return std::min(m.leave, last); }

    // ---- plan ----

    void planTrainers()
    {
        Rng r(stream(10));
        for (int t = 0; t < 12; ++t) {
            Trainer tr;
            bool female = r.chance(0.4);
            tr.name = makeName(r, female).text;
            tr.birth = QDate(o.until.year() - r.range(24, 45), 1, 1).addDays(r.range(0, 364));
            tr.tel = "010-" + digits(r, 4) + "-" + digits(r, 4);
            tr.juno = juminNo(tr.birth, female, r);
            tr.pay = roundTo(2500000 + r.unit() * 1300000, 100000);
            trainers.push_back(tr);
        }
    }

    void planMembers()
    {
        Rng r(stream(1));
        std::vector<int> firsts(size_t(o.members));
        for (auto &f : firsts)
            f = r.range(0, last);
        std::sort(firsts.begin(), firsts.end());
        std::vector<double> pw;
        for (int p = 0; p < kProgrammeCount; ++p)
            pw.push_back(kProgrammes[p].share);
        auto progCum = cumulate(pw);
        members.resize(size_t(o.members));
        for (int i = 0; i < o.members; ++i) {
            Member &m = members[size_t(i)];
            m.first = firsts[size_t(i)];
            m.gono = QByteArray::number(i + 1).rightJustified(width, '0');
            m.sex = r.chance(0.52) ? 0 : 1;
            double u = r.unit();
            m.kind = u < 0.30 ? kOrdinary : u < 0.80 ? kPeriod : kCouponKind;
            PersonName n = makeName(r, m.sex == 1);
            m.name = n.text;
            m.sur = n.sur;
            m.g1 = n.g1;
            m.g2 = n.g2;
            m.leave = r.chance(0.45) ? last : std::min(last, m.first + 30 + int(-std::log(1.0 - r.unit()) * 240));
            m.weight = r.chance(0.04) ? 0.f : float(std::exp(0.8 * r.normal()));
            if (m.kind == kPeriod)
                m.programme = int8_t(r.weighted(progCum));
            m.trainer = int8_t(r.chance(m.kind == kPeriod ? 0.6 : 0.15) ? r.range(0, int(trainers.size()) - 1) : -1);
            if (m.kind == kPeriod) {
                u = r.unit();
                m.window = u < 0.08 ? 1 : u < 0.15 ? 2 : 0;
            }
            u = r.unit();
            m.habit = uint8_t(u < 0.35 ? r.range(6, 9) : u < 0.5 ? r.range(10, 16) : r.range(17, 21));
        }
    }

    int capacity(const Member &m) const
    {
        if (m.kind == kOrdinary)
            return 0;
        int mask = weekMaskOf(m), n = 0;
        for (int d = m.first; d <= endOf(m); ++d)
            if (mask & (1 << cal.dow(d)))
                ++n;
        return n;
    }

    // Shares the visits out by each member's keenness; nobody visits twice a day.
    void allocateVisits()
    {
        std::vector<int> cap(members.size());
        long long total = 0;
        long double weights = 0;
        for (size_t i = 0; i < members.size(); ++i) {
            cap[i] = capacity(members[i]);
            total += cap[i];
            if (cap[i] > 0)
                weights += members[i].weight;
        }
        if (total < o.visits)
            throw std::runtime_error("at most " + std::to_string(total) + " visits fit " + std::to_string(o.members)
                                     + " members in this history; ask for fewer visits or more members");
        long long given = 0;
        for (size_t i = 0; i < members.size(); ++i) {
            Member &m = members[i];
            long double share = weights > 0 ? (long double)o.visits * m.weight / weights : 0;
            m.visits = int(std::min<long double>(cap[i], std::floor(share)));
            given += m.visits;
        }
        for (bool keenOnly : {true, false}) {
            while (given < o.visits) {
                bool added = false;
                for (size_t i = 0; i < members.size() && given < o.visits; ++i) {
                    Member &m = members[i];
                    if (m.visits < cap[i] && (m.weight > 0 || !keenOnly)) {
                        ++m.visits;
                        ++given;
                        added = true;
                    }
                }
                if (!added)
                    break;
            }
        }
    }

    // ---- each member's history ----

    void payment(int i, Rng &r, int day, double amount)
    {
        if (day > last)
            return; // still outstanding today
        Member &m = members[size_t(i)];
        InoutRow row{makeKey(day, r.range(9 * 3600, 21 * 3600), i), -1, 0, r.chance(0.5) ? payCash : payCard, 0, amount, 0, 0};
        inout.push_back(row);
        m.miPay -= amount;
        m.lastPayment = std::max(m.lastPayment, day);
        income[accPayments][size_t(day)] += amount;
    }

    void sale(int i, Rng &r, int day, int secs)
    {
        static const std::vector<double> goodsCum = [] {
            std::vector<double> w;
            for (int g = 0; g < kGoodsCount; ++g)
                w.push_back(kGoods[g].share);
            return cumulate(w);
        }();
        Member &m = members[size_t(i)];
        InoutRow row{makeKey(day, secs, i), r.weighted(goodsCum), 1, payCash, 0, 0, 0, 0};
        double u = r.unit();
        row.su = u < 0.8 ? 1 : u < 0.95 ? 2 : 3;
        row.outPay = kGoods[row.goods].pay * row.su;
        if (m.bonus >= row.outPay && r.chance(0.05)) {
            row.payKind = payPoints;
            row.inPay = row.outPay;
            row.point = -row.inPay;
        } else {
            row.payKind = r.chance(0.5) ? payCash : payCard;
            row.inPay = row.outPay;
            if (row.outPay >= 2000 && r.chance(0.05))
                row.inPay = std::floor(row.outPay / 2 / 1000) * 1000;
            row.miPay = row.outPay - row.inPay;
            row.point = row.inPay * (row.payKind == payCash ? kCashRate : kCreditRate) / 100;
            income[accGoods][size_t(day)] += row.inPay;
        }
        m.bonus += row.point;
        m.outPay += row.outPay;
        m.miPay += row.miPay;
        inout.push_back(row);
        if (row.miPay > 0 && r.chance(0.8))
            payment(i, r, day + r.range(1, 30), row.miPay);
    }

    void enrolments(int i, Rng &r)
    {
        Member &m = members[size_t(i)];
        const Programme &p = kProgrammes[m.programme];
        int months = kTimes[p.time].months;
        for (int s = m.first, k = 0; s <= endOf(m); ++k) {
            int e = cal.addMonths(s, months) - 1;
            int g = k == 0 ? s : std::max(m.first, s - r.range(0, 5));
            RegistryRow row{makeKey(g, r.range(9 * 3600, 21 * 3600), i), s, e, p.pay, p.pay, 0,
                            r.chance(0.35) ? payCash : payCard};
            if (r.chance(0.1))
                row.miPay = std::min(p.pay, roundTo(p.pay * (0.2 + 0.3 * r.unit()), 10000));
            row.inPay = p.pay - row.miPay;
            m.outPay += row.outPay;
            m.miPay += row.miPay;
            income[accEnrolments][size_t(g)] += row.inPay;
            registry.push_back(row);
            if (row.miPay > 0 && r.chance(0.85))
                payment(i, r, g + r.range(3, 45), row.miPay);
            m.startDate = s;
            m.endDate = e;
            s = e + 1;
        }
    }

    int visitSecs(const Member &m, Rng &r) const
    {
        int hour = m.window == 1 ? r.range(6, 11) : m.window == 2 ? r.range(18, 22) : std::clamp(m.habit + r.range(-1, 1), 6, 22);
        return hour * 3600 + r.range(0, 3599);
    }

    void visitsOf(int i, Rng &r)
    {
        static const std::vector<double> couponCum = [] {
            std::vector<double> w;
            for (int c = 0; c < kCouponCount; ++c)
                w.push_back(kCoupons[c].share);
            return cumulate(w);
        }();
        Member &m = members[size_t(i)];
        int mask = weekMaskOf(m);
        int left = capacity(m), need = m.visits;
        for (int d = m.first; d <= endOf(m) && need > 0; ++d) {
            if (!(mask & (1 << cal.dow(d))))
                continue;
            bool take = r.unit() * left < need;
            --left;
            if (!take)
                continue;
            --need;
            int secs = visitSecs(m, r);
            if (m.kind == kCouponKind && (m.jancount == 0 || d > m.expire)) {
                int c = r.weighted(couponCum);
                CouponRow row{makeKey(d, secs - r.range(60, 600), i), c, cal.addMonths(d, kCoupons[c].months),
                              r.chance(0.4) ? payCash : payCard};
                coupons.push_back(row);
                m.jancount += kCoupons[c].visits;
                m.outcount += kCoupons[c].visits;
                m.outPay += kCoupons[c].pay;
                m.expire = row.expire;
                income[accEnrolments][size_t(d)] += kCoupons[c].pay;
            }
            if (m.kind == kCouponKind)
                --m.jancount;
            ++m.incount;
            m.lastVisit = d;
            visits.push_back(makeKey(d, secs, i));
            if (r.chance(0.03))
                sale(i, r, d, std::min(secs + r.range(600, 5400), 86399));
        }
    }

    void history()
    {
        visits.reserve(size_t(o.visits));
        for (int i = 0; i < o.members; ++i) {
            Member &m = members[size_t(i)];
            Rng r(stream(2, uint64_t(i)));
            if (m.kind == kPeriod)
                enrolments(i, r);
            if (m.kind == kOrdinary) {
                std::vector<int> days(size_t(1 + std::min(60, int(m.weight * 6))));
                for (auto &d : days)
                    d = r.range(m.first, endOf(m));
                std::sort(days.begin(), days.end());
                for (int d : days)
                    sale(i, r, d, r.range(7 * 3600, 21 * 3600 + 3599));
            } else {
                visitsOf(i, r);
            }
            m.cloth = m.kind == kPeriod && m.leave >= last && r.chance(0.08);
        }
    }

    // ---- lockers ----

    void logLocker(int i, Rng &r, bool refund, int day, int racaNo, int s, int e, double pay, double prePay)
    {
        lockerLog.push_back({makeKey(day, r.range(9 * 3600, 21 * 3600), i), refund, racaNo, s, e, pay, prePay});
        income[accLockers][size_t(day)] += pay + prePay;
    }

    int lockerMonths(Rng &r) const
    {
        double u = r.unit();
        return u < 0.3 ? 1 : u < 0.7 ? 3 : u < 0.9 ? 6 : 12;
    }

    void rent(int sex, int racaNo, int i, Rng &r)
    {
        Member &m = members[size_t(i)];
        int months = lockerMonths(r);
        // a few rentals have run out and wait at the desk for renewal or return
        int e = r.chance(0.12) ? last - r.range(1, 60) : last + r.range(0, months * 28 - 1);
        int s = std::min(last, cal.addMonths(e + 1, -months));
        if (s < m.first) {
            s = m.first;
            e = cal.addMonths(s, months) - 1;
        }
        double pay = lockerRent(months);
        lockers[sex][size_t(racaNo - 1)] = {i, s, e, pay, false};
        m.racaNo = racaNo;
        logLocker(i, r, false, s, racaNo, s, e, pay, kLockerDeposit);
        for (int k = 0, ps = s; k < 3 && r.chance(0.5); ++k) {
            int earlier = cal.addMonths(ps, -months);
            if (earlier < m.first)
                break;
            logLocker(i, r, false, earlier, racaNo, earlier, ps - 1, pay, kLockerDeposit);
            ps = earlier;
        }
    }

    void pastRental(int sex, int i, Rng &r)
    {
        const Member &m = members[size_t(i)];
        int racaNo = r.range(1, o.lockers);
        int months = lockerMonths(r);
        int s = r.range(m.first, m.leave);
        int e = cal.addMonths(s, months) - 1;
        logLocker(i, r, false, s, racaNo, s, e, lockerRent(months), kLockerDeposit);
        int back = std::min(last, std::max(s, m.leave) + r.range(0, 3));
        logLocker(i, r, true, back, racaNo, s, e, 0, -kLockerDeposit);
        Locker &l = lockers[sex][size_t(racaNo - 1)];
        if (l.member < 0)
            l.returned = true;
    }

    void planLockers()
    {
        Rng r(stream(3));
        for (int sex = 0; sex < 2; ++sex) {
            lockers[sex].assign(size_t(o.lockers), Locker{});
            std::vector<int> active;
            for (int i = 0; i < o.members; ++i) {
                const Member &m = members[size_t(i)];
                if (m.sex == sex && m.kind != kOrdinary && m.leave >= last)
                    active.push_back(i);
            }
            std::vector<int> numbers(size_t(o.lockers));
            for (int n = 0; n < o.lockers; ++n)
                numbers[size_t(n)] = n + 1;
            for (auto *v : {&active, &numbers})
                for (int k = int(v->size()) - 1; k > 0; --k)
                    std::swap((*v)[size_t(k)], (*v)[size_t(r.range(0, k))]);
            int fill = std::min(int(std::lround(o.lockers * 0.7)), int(active.size()));
            for (int k = 0; k < fill; ++k)
                rent(sex, numbers[size_t(k)], active[size_t(k)], r);
            for (int i = 0; i < o.members; ++i) {
                const Member &m = members[size_t(i)];
                if (m.sex == sex && m.kind != kOrdinary && m.leave < last && r.chance(0.08))
                    pastRental(sex, i, r);
            }
        }
    }

    // ---- writing ----

    template <class Row>
    static void chronological(std::vector<Row> &rows)
    {
        std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.key < b.key; });
    }

    void begin() { exec(db, "BEGIN"); }

    // A large table loads faster without its indexes; they are made again afterwards from the
    // same statements the schema routines use.
    template <class F>
    void withoutIndexes(const char *table, F &&load)
    {
        const Catalogue::TableDef *def = Catalogue::table(QString::fromUtf8(table));
        for (const auto &ix : def->indexes)
            exec(db, "DROP INDEX \"" + Schema::sqliteIndexName(*def, ix.name).toStdString() + "\"");
        load();
        // The index sort runs faster in small runs than in one huge in-memory run.
        const long long cache = scalar(db, "PRAGMA cache_size");
        exec(db, "PRAGMA cache_size=-2000");
        begin();
        for (const auto &ix : def->indexes)
            exec(db, Schema::createIndexSql(*def, ix).toStdString());
        exec(db, "COMMIT");
        exec(db, "PRAGMA cache_size=" + std::to_string(cache));
    }

    void commit(const char *table, Inserter &ins)
    {
        ins.finish();
        commit(table, ins.rows());
    }
    void commit(const char *table, long long rows)
    {
        exec(db, "COMMIT");
        report.rows.push_back({QString::fromUtf8(table), rows});
    }

    QByteArray juminNo(const QDate &birth, bool female, Rng &r) const
    {
        QByteArray s = QByteArray::number(birth.year() % 100).rightJustified(2, '0')
                       + QByteArray::number(birth.month()).rightJustified(2, '0')
                       + QByteArray::number(birth.day()).rightJustified(2, '0');
        s += char('0' + (birth.year() >= 2000 ? 3 : 1) + (female ? 1 : 0));
        s += digits(r, 5);
        static const int weights[] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
        int sum = 0;
        for (int k = 0; k < 12; ++k)
            sum += (s[k] - '0') * weights[k];
        s += char('0' + (11 - sum % 11) % 10);
        return s.left(6) + "-" + s.mid(6);
    }

    KText address(Rng &r, const Words::District &dist) const
    {
        const char *road = dist.roads[size_t(r.range(0, int(dist.roads.size()) - 1))];
        KText t;
        t.add(dist.sido).add(" ").add(dist.gugun).add(" ").add(road).add(" ").number(r.range(1, 350));
        if (t.bytes > 40)
            t = KText(dist.gugun).add(" ").add(road).add(" ").number(r.range(1, 350));
        return t;
    }

    QByteArray zip(Rng &r, const Words::District &dist) const
    {
        return QByteArray::number(dist.zipFrom + r.range(0, 99)).rightJustified(5, '0');
    }

    QByteArray landline(Rng &r, const char *area) const
    {
        bool seoul = QByteArray(area) == "02";
        return QByteArray(area) + "-" + QByteArray::number(r.range(seoul ? 2000 : 200, seoul ? 9999 : 999)) + "-" + digits(r, 4);
    }

    const Words::District &district(Rng &r) const { return Words::districts()[size_t(r.weighted(districtCum))]; }

    template <class T>
    static const T &pick(Rng &r, const std::vector<T> &v)
    {
        return v[size_t(r.range(0, int(v.size()) - 1))];
    }

    void writeMasterData()
    {
        begin();
        {
            Inserter ins(db, "DamDang", {"DamdangNo", "DamdangName", "Tel1", "Tel2", "Tel3", "Juno", "BirthDay", "Em",
                                         "yBirthDay", "Post1", "Juso1", "Juso2", "Pay"});
            Rng r(stream(11));
            for (size_t t = 0; t < trainers.size(); ++t) {
                const Trainer &tr = trainers[t];
                const auto &dist = district(r);
                QDate thisYear(o.until.year(), tr.birth.month(), tr.birth.day());
                ins.text(code4(int(t))).text(tr.name).text(tr.tel).null().null().text(tr.juno).text(dateText(tr.birth)).text("양")
                    .text(dateText(thisYear.isValid() ? thisYear : QDate(o.until.year(), 2, 28)))
                    .text(zip(r, dist)).text(address(r, dist)).text(KText(pick(r, Words::apartments())).add(" ").number(r.range(101, 120)).add("동"))
                    .num(tr.pay).row();
            }
            ins.finish();
        }
        auto lookup = [&](const char *table, const char *codeField, const char *nameField, int n, auto name) {
            Inserter ins(db, table, {codeField, nameField});
            for (int k = 0; k < n; ++k)
                ins.text(code4(k)).text(name(k)).row();
            ins.finish();
        };
        lookup("Gubun", "GubunCode", "Gubun", kGubunCount, [](int k) { return kGubun[k].name; });
        lookup("Daesang", "DaesangCode", "Daesang", kDaesangCount, [](int k) { return kDaesang[k].name; });
        lookup("Week", "WeekCode", "Week", kWeekCount, [](int k) { return kWeeks[k].letters; });
        {
            Inserter ins(db, "ProramTime", {"TimeCode", "ProgramTime"});
            for (int k = 0; k < kTimeCount; ++k)
                ins.text(code4(k)).integer(kTimes[k].months).row();
            ins.finish();
        }
        {
            Inserter ins(db, "Program", {"ProgramCode", "ProgramName", "GubunCode", "Gubun", "WeekCode", "Week", "TimeCode",
                                         "ProgramTime", "DaesangCode", "Daesang", "Pay"});
            for (int k = 0; k < kProgrammeCount; ++k) {
                const Programme &p = kProgrammes[k];
                ins.text(code4(k)).text(p.name).text(code4(p.gubun)).text(kGubun[p.gubun].name).text(code4(p.week))
                    .text(kWeeks[p.week].letters).text(code4(p.time)).integer(kTimes[p.time].months)
                    .text(code4(p.daesang)).text(kDaesang[p.daesang].name).num(p.pay).row();
            }
            ins.finish();
        }
        auto items = [&](const char *table, const char *codeField, const char *nameField, const Item *list, int n) {
            Inserter ins(db, table, {codeField, nameField, "Pay"});
            for (int k = 0; k < n; ++k)
                ins.text(code4(k)).text(list[k].name).num(list[k].pay).row();
            ins.finish();
        };
        items("Program2", "ProgramCode", "ProgramName", kTickets, kTicketCount);
        items("SangMast", "SangCode", "SangPumName", kGoods, kGoodsCount);
        {
            Inserter ins(db, "GAEJUNG", {"GaejungCode", "GaejungName", "InorOut"});
            for (int k = 0; k < kAccountCount; ++k)
                ins.text(code4(k)).text(kAccounts[k].name).text(kAccounts[k].income ? "수입" : "지출").row();
            ins.finish();
        }
        {
            Inserter ins(db, "User", {"Sangho", "SaNo", "Uptae", "Jongmok", "Name", "Post", "Juso1", "Juso2", "Juso", "Tel", "Fax"});
            Rng r(stream(12));
            ins.text("한빛 스포츠센터").text("214-86-12345").text("서비스").text("체육시설 운영").text(makeName(r, false).text)
                .text("06236").text("서울특별시 강남구 테헤란로 152").text("한빛빌딩 지하 1층").null().text("02-555-1234")
                .text("02-555-1235").row();
            ins.finish();
        }
        // Member numbers are as long as the cards; points as the centre grants them.
        exec(db, "UPDATE Setup SET ReadEnd = " + std::to_string(width) + ", CashRate = " + std::to_string(int(kCashRate))
                     + ", CreditRate = " + std::to_string(int(kCreditRate)));
        commit("master data", 12 + kGubunCount + kDaesangCount + kWeekCount + kTimeCount + kProgrammeCount + kTicketCount
                                  + kGoodsCount + kAccountCount + 1);
    }

    void writeRegistry()
    {
        chronological(registry);
        withoutIndexes("Registry", [&] { loadRegistry(); });
    }

    void loadRegistry()
    {
        begin();
        Inserter ins(db, "Registry", {"ProgramCode", "ProgramName", "GDate", "GMonth", "Gono", "Name", "DamdangNo",
                                      "DamdangName", "StartDate", "EndDate", "StartTime", "EndTime", "Outpay", "InPay", "MiPay",
                                      "Point", "GubunCode", "Gubun", "WeekCode", "Week", "TimeCode", "ProgramTime",
                                      "DaesangCode", "Daesang", "Incentive", "PayGubun"});
        for (const auto &row : registry) {
            const Member &m = members[size_t(keyMember(row.key))];
            const Programme &p = kProgrammes[m.programme];
            int g = keyDay(row.key);
            ins.text(code4(m.programme)).text(p.name).text(cal.date(g)).text(cal.month(g)).text(m.gono).text(m.name);
            if (m.trainer >= 0)
                ins.text(code4(m.trainer)).text(trainers[size_t(m.trainer)].name);
            else
                ins.null().null();
            ins.text(cal.date(row.start)).text(cal.date(row.end)).text(kWindowFrom[m.window]).text(kWindowTo[m.window])
                .num(row.outPay).num(row.inPay).num(row.miPay).num(0).text(code4(p.gubun)).text(kGubun[p.gubun].name)
                .text(code4(p.week)).text(kWeeks[p.week].letters).text(code4(p.time)).integer(kTimes[p.time].months)
                .text(code4(p.daesang)).text(kDaesang[p.daesang].name).null().text(kPayWords[row.payKind]).row();
        }
        commit("Registry", ins);
    }

    void writeCoupons()
    {
        chronological(coupons);
        begin();
        Inserter ins(db, "Inout3", {"GDate", "GMonth", "GWeek", "GTime", "Gono", "Name", "SangPumName", "OutPay", "Point",
                                    "Cnt", "ExpireDate", "PayGubun"});
        for (const auto &row : coupons) {
            const Member &m = members[size_t(keyMember(row.key))];
            const Coupon &c = kCoupons[row.coupon];
            int d = keyDay(row.key);
            ins.text(cal.date(d)).text(cal.month(d)).text(cal.week(d)).text(hhmm(keySecs(row.key))).text(m.gono).text(m.name)
                .text(c.name).num(c.pay).num(0).integer(c.visits).text(cal.date(row.expire)).text(kPayWords[row.payKind]).row();
        }
        commit("Inout3", ins);
    }

    void writeInout()
    {
        chronological(inout);
        withoutIndexes("Inout", [&] { loadInout(); });
    }

    void loadInout()
    {
        begin();
        Inserter ins(db, "Inout", {"Gjong", "GDate", "GMonth", "GWeek", "GTime", "Gono", "Name", "SangCode", "SangPumName",
                                   "Danga", "su", "OutPay", "InPay", "MiPay", "Point", "PayGubun"});
        for (const auto &row : inout) {
            const Member &m = members[size_t(keyMember(row.key))];
            int d = keyDay(row.key);
            ins.text(row.goods >= 0 ? "매출" : "입금").text(cal.date(d)).text(cal.month(d)).text(cal.week(d))
                .text(hhmm(keySecs(row.key))).text(m.gono).text(m.name);
            if (row.goods >= 0)
                ins.text(code4(row.goods)).text(kGoods[row.goods].name).num(kGoods[row.goods].pay).num(row.su);
            else
                ins.null().null().num(0).num(0);
            ins.num(row.outPay).num(row.inPay).num(row.miPay).num(row.point).text(kPayWords[row.payKind]).row();
        }
        commit("Inout", ins);
    }

    void writeLockers()
    {
        chronological(lockerLog);
        begin();
        {
            Inserter ins(db, "RacaUsed", {"Gubun", "GDate", "GMonth", "Gtime", "RacaNo", "Gono", "Name", "sDate", "eDate",
                                          "Pay", "prePay"});
            for (const auto &row : lockerLog) {
                const Member &m = members[size_t(keyMember(row.key))];
                int d = keyDay(row.key);
                ins.text(row.refund ? "환불" : "판매").text(cal.date(d)).text(cal.month(d)).text(hhmm(keySecs(row.key)))
                    .integer(row.racaNo).text(m.gono).text(m.name).text(cal.date(row.start)).text(cal.date(row.end))
                    .num(row.pay).num(row.prePay).row();
            }
            commit("RacaUsed", ins);
        }
        const char *tables[] = {"Raca", "Raca1"};
        for (int sex = 0; sex < 2; ++sex) {
            begin();
            Inserter ins(db, tables[sex], {"RacaNo", "Gono", "Name", "sDate", "eDate", "Pay", "prePay", "Status"});
            for (int n = 0; n < o.lockers; ++n) {
                const Locker &l = lockers[sex][size_t(n)];
                ins.integer(n + 1);
                if (l.member >= 0) {
                    const Member &m = members[size_t(l.member)];
                    ins.text(m.gono).text(m.name).text(cal.date(l.start)).text(cal.date(l.end)).num(l.pay).num(kLockerDeposit)
                        .boolean(true);
                } else if (l.returned) {
                    ins.null().null().null().null().num(0).num(0).boolean(false);
                } else {
                    ins.null().null().null().null().null().null().boolean(false);
                }
                ins.row();
            }
            commit(tables[sex], ins);
        }
    }

    void writeDayTickets()
    {
        std::vector<double> w;
        for (int t = 0; t < kTicketCount; ++t)
            w.push_back(kTickets[t].share);
        auto ticketCum = cumulate(w);
        Rng r(stream(4));
        double scale = o.members / 100000.0;
        begin();
        Inserter ins(db, "Inout2", {"GDate", "GMonth", "GWeek", "GTime", "SangCode", "SangPumName", "Danga", "su", "OutPay"});
        for (int d = 0; d <= last; ++d) {
            double base = 18 * scale * (cal.dow(d) >= 6 ? 1.6 : 1.0);
            std::vector<int> times(size_t(base * (0.6 + 0.8 * r.unit()) + r.unit()));
            for (auto &t : times)
                t = r.range(9 * 3600, 21 * 3600 + 3599);
            std::sort(times.begin(), times.end());
            for (int secs : times) {
                int t = r.weighted(ticketCum);
                double u = r.unit();
                int su = u < 0.6 ? 1 : u < 0.85 ? 2 : u < 0.95 ? 3 : 4;
                double total = kTickets[t].pay * su;
                ins.text(cal.date(d)).text(cal.month(d)).text(cal.week(d)).text(hhmm(secs)).text(code4(t))
                    .text(kTickets[t].name).num(kTickets[t].pay).num(su).num(total).row();
                income[accTickets][size_t(d)] += total;
            }
        }
        commit("Inout2", ins);
    }

    void writeVisits()
    {
        std::sort(visits.begin(), visits.end());
        withoutIndexes("Visit", [&] { loadVisits(); });
        std::vector<uint64_t>().swap(visits);
    }

    void loadVisits()
    {
        begin();
        Inserter ins(db, "Visit", {"Gono", "Name", "Incount", "InDate", "InMonth", "InTime", "InWeek"});
        char time[40];
        for (uint64_t k : visits) {
            const Member &m = members[size_t(keyMember(k))];
            int d = keyDay(k), secs = keySecs(k);
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
            ins.text(m.gono).text(m.name).num(1).text(cal.date(d)).text(cal.month(d)).text(QByteArray(time, 8))
                .text(cal.week(d)).row();
        }
        commit("Visit", ins);
    }

    // The day's takings by kind, the month's bills, and the running balance over all of it.
    void writeCashBook()
    {
        Rng r(stream(5));
        double scale = std::max(0.01, o.members / 100000.0);
        double salaries = 4 * 2200000;
        for (const auto &t : trainers)
            salaries += t.pay;
        double balance = 0;
        begin();
        Inserter ins(db, "Account", {"GDate", "GaejungCode", "GaejungName", "InOutText", "Inpay", "Outpay", "Janpay"});
        auto entry = [&](int d, int acc, const KText &text, double in, double out) {
            balance += in - out;
            ins.text(cal.date(d)).text(code4(acc)).text(kAccounts[acc].name).text(text).num(in).num(out).num(balance).row();
        };
        static const char *const daily[] = {"회원 등록 일계", "상품 판매 일계", "일일 입장 일계", "라카 판매 일계", "미수금 입금 일계"};
        for (int d = 0; d <= last; ++d) {
            for (int acc = accEnrolments; acc <= accPayments; ++acc) {
                double v = income[acc][size_t(d)];
                if (v > 0)
                    entry(d, acc, daily[acc], v, 0);
                else if (v < 0)
                    entry(d, acc, "라카 보증금 환불", 0, -v);
            }
            QDate date = cal.at(d);
            auto monthly = [&](const char *what) { return KText().number(date.month()).add("월 ").add(what); };
            if (date.day() == 1)
                entry(d, accRent, monthly("임대료"), 0, roundTo(12000000 * scale, 10000));
            if (date.day() == 5)
                entry(d, accAdverts, monthly("광고비"), 0, roundTo((500000 + r.unit() * 500000) * scale, 1000));
            if (date.day() == 10) {
                entry(d, accPower, monthly("전기료"), 0, roundTo((1500000 + r.unit() * 1000000) * scale, 10));
                entry(d, accWater, monthly("수도료"), 0, roundTo((300000 + r.unit() * 300000) * scale, 10));
            }
            if (date.day() == 25)
                entry(d, accSalary, monthly("급여"), 0, salaries);
            if (date.dayOfWeek() == 1)
                entry(d, accSupplies, "소모품 구입", 0, roundTo((50000 + r.unit() * 250000) * scale, 1000));
            if (r.chance(0.015))
                entry(d, accRepairs, "운동기구 수리", 0, roundTo(100000 + r.unit() * 700000, 1000));
            if (r.chance(0.02))
                entry(d, accOther, "기타 경비", 0, roundTo(20000 + r.unit() * 200000, 1000));
        }
        commit("Account", ins);
    }

    void writeMembers()
    {
        begin();
        Inserter ins(db, "Gomast", {"Gono", "DamdangNo", "DamdangName", "Name", "NameEng", "Gubun", "Juno", "BirthDay", "bEm",
                                    "yBirthDay", "Sex", "Nai", "Post1", "Juso11", "Juso12", "Tel1", "HandPhone", "Post2",
                                    "Juso21", "Juso22", "Jikup", "Company", "Jikwi", "Buseo", "Tel2", "Fax", "Chuimi",
                                    "Email", "Incount", "Outcount", "Jancount", "OutPay", "MiPay", "TotalPay",
                                    "BonusJanPay", "FirstDate", "LastDate", "StartDate", "EndDate", "StartTime",
                                    "ExpireDate", "EndTime", "Dmyn", "Dmto", "RacaNo", "RacaStart", "RacaEnd", "Cloth",
                                    "Status", "imgpath", "Memo"});
        for (int i = 0; i < o.members; ++i)
            writeMember(ins, i);
        commit("Gomast", ins);
    }

    void writeMember(Inserter &ins, int i)
    {
        const Member &m = members[size_t(i)];
        Rng r(stream(6, uint64_t(i)));
        const int year = o.until.year();
        int age = std::clamp(int(std::lround(36 + 11 * r.normal())), 14, 78);
        int birthYear = year - age + 1; // counted from 1 in the year of birth
        bool lunar = r.chance(0.1);
        QDate solarBirth, thisYear;
        QByteArray birthText;
        if (lunar) {
            int lm = r.range(1, 12), ld = r.range(1, 29); // day 29 exists in every lunar month
            char b[40];
            std::snprintf(b, sizeof b, "%04d-%02d-%02d", birthYear, lm, ld);
            birthText = b;
            int sy, sm, sd;
            solarBirth = LunarToSolar(birthYear, lm, ld, false, sy, sm, sd) ? QDate(sy, sm, sd) : QDate(birthYear, lm, ld);
            if (LunarToSolar(year, lm, ld, false, sy, sm, sd))
                thisYear = QDate(sy, sm, sd);
        } else {
            solarBirth = QDate(birthYear, 1, 1).addDays(r.range(0, QDate(birthYear, 1, 1).daysInYear() - 1));
            birthText = dateText(solarBirth);
            thisYear = QDate(year, solarBirth.month(), solarBirth.day());
            if (!thisYear.isValid())
                thisYear = QDate(year, 2, 28);
        }
        const auto &home = district(r);
        bool works = r.chance(0.3);
        const auto &office = district(r);
        QByteArray surLatin = Words::surnames()[m.sur].roman, given = latinGiven(m);
        QByteArray nameEng = r.chance(0.35) ? surLatin + " " + given.left(1).toUpper() + given.mid(1) : QByteArray();
        if (nameEng.size() > 20)
            nameEng.clear();
        QByteArray email;
        if (r.chance(0.45)) {
            email = given + "." + surLatin.toLower() + QByteArray::number(birthYear % 100).rightJustified(2, '0') + "@"
                    + pick(r, Words::mailDomains());
            if (email.size() > 40)
                email = given + "@" + pick(r, Words::mailDomains());
        }
        ins.text(m.gono);
        if (m.trainer >= 0)
            ins.text(code4(m.trainer)).text(trainers[size_t(m.trainer)].name);
        else
            ins.null().null();
        ins.text(m.name).text(nameEng).text(kKindWords[m.kind]).text(juminNo(solarBirth, m.sex == 1, r)).text(birthText)
            .text(lunar ? "음" : "양").text(dateText(thisYear)).text(m.sex ? "여" : "남").num(age);
        KText homeLine2;
        if (r.chance(0.6))
            homeLine2.add(pick(r, Words::apartments())).add(" ").number(r.range(101, 125)).add("동 ")
                .number(r.range(1, 25) * 100 + r.range(1, 4)).add("호");
        else
            homeLine2.number(r.range(101, 504)).add("호");
        ins.text(zip(r, home)).text(address(r, home)).text(homeLine2)
            .text(r.chance(0.4) ? landline(r, home.areaCode) : QByteArray())
            .text(r.chance(0.96) ? "010-" + digits(r, 4) + "-" + digits(r, 4) : QByteArray());
        if (works) {
            const char *company = pick(r, Words::companies());
            ins.text(zip(r, office)).text(address(r, office)).text(KText(company).add(" ").number(r.range(1, 20)).add("층"))
                .text(pick(r, Words::jobs())).text(company).text(pick(r, Words::positions())).text(pick(r, Words::departments()))
                .text(landline(r, office.areaCode)).text(r.chance(0.3) ? landline(r, office.areaCode) : QByteArray());
        } else {
            ins.null().null().null().text(r.chance(0.4) ? KText(pick(r, Words::jobs())) : KText()).null().null().null().null().null();
        }
        ins.text(r.chance(0.3) ? KText(pick(r, Words::hobbies())) : KText()).text(email);
        int lastDate = std::max(m.lastVisit, m.lastPayment);
        const char *status = m.kind == kPeriod ? (m.startDate <= last && last <= m.endDate ? "True" : "False")
                             : m.kind == kCouponKind ? (m.jancount >= 1 ? "True" : "False")
                                                     : "F";
        ins.num(m.incount).num(m.outcount).num(m.jancount).num(m.outPay).num(m.miPay).null().num(m.bonus)
            .text(cal.date(m.first)).text(lastDate >= 0 ? cal.date(lastDate) : QByteArray());
        if (m.kind == kPeriod)
            ins.text(cal.date(m.startDate)).text(cal.date(m.endDate)).text(kWindowFrom[m.window]);
        else
            ins.null().null().null();
        ins.text(m.expire >= 0 ? cal.date(m.expire) : QByteArray());
        if (m.kind == kPeriod)
            ins.text(kWindowTo[m.window]);
        else
            ins.null();
        ins.text(r.chance(0.7) ? "발송함" : "발송안함").text(works && r.chance(0.3) ? "직장" : "자택")
            .text(m.racaNo ? QByteArray::number(m.racaNo) : QByteArray()).null().null().text(m.cloth ? "대여" : "")
            .text(status).text(r.chance(0.25) ? m.gono + ".jpg" : QByteArray())
            .text(r.chance(0.04) ? KText(pick(r, Words::memos())) : KText());
        ins.row();
    }

    template <class F>
    void timed(const char *phase, F &&f)
    {
        int64_t t0 = nowNs();
        f();
        report.seconds.push_back({QString::fromUtf8(phase), secondsSince(t0)});
    }

    GenReport run()
    {
        if (o.members < 1 || o.visits < 0 || o.years < 1 || o.lockers < 1 || o.lockers > 9999)
            throw std::runtime_error("members >= 1, visits >= 0, years >= 1 and 1 <= lockers <= 9999, please");
        for (const char *t : {"Gomast", "Visit", "Registry", "Inout", "Inout2", "Inout3", "Raca", "Raca1", "RacaUsed", "Account",
                              "Program", "DamDang"})
            if (scalar(db, std::string("SELECT count(*) FROM \"") + t + "\"") > 0)
                throw std::runtime_error(std::string("the data folder already holds rows in ") + t
                                         + "; give a fresh home folder");
        timed("plan members", [&] {
            planTrainers();
            planMembers();
            allocateVisits();
        });
        timed("member histories", [&] { history(); });
        timed("lockers", [&] { planLockers(); });
        timed("write master data", [&] { writeMasterData(); });
        timed("write Registry", [&] { writeRegistry(); });
        timed("write Inout3", [&] { writeCoupons(); });
        timed("write Inout", [&] { writeInout(); });
        timed("write lockers", [&] { writeLockers(); });
        timed("write Inout2", [&] { writeDayTickets(); });
        timed("write Visit", [&] { writeVisits(); });
        timed("write Account", [&] { writeCashBook(); });
        timed("write Gomast", [&] { writeMembers(); });
        return report;
    }
};

SyntheticData::SyntheticData(sqlite3 *db, const GenOptions &options) : d(new Impl(db, options)) {}
SyntheticData::~SyntheticData() { delete d; }
GenReport SyntheticData::run() { return d->run(); }

} // namespace Bench
