/*
 * Holds the database layout and the grid columns as plain data and answers look-ups by name. Short
 * builder functions fill a list of tables and a hash of display fields, each built once on first
 * request and constant afterwards. table() finds a table by name, and TableDef::field() and
 * TableDef::index() then search inside it; canonicalName() goes the same way and returns the
 * catalogue's spelling. displayFields() works apart from this, keyed by component name. Look-ups
 * ignore letter case, because names are spelled in several ways even among the definitions here.
 * Primary index definitions are the one part still added later, under a mutex.
 */
#include "data/Catalogue.h"

#include <QHash>
#include <QMutex>
#include <map>
#include <memory>

namespace Catalogue {

namespace {

// Short builders so that each table below reads like its definition.
FieldDef A(const char *name, int size) { return {QString::fromUtf8(name), 'A', size}; }
// Size stays 0 here and in the builders for 'I', 'L' and '+', since a length has meaning only for
// 'A' and 'M'.
FieldDef N(const char *name) { return {QString::fromUtf8(name), 'N', 0}; }
FieldDef I(const char *name) { return {QString::fromUtf8(name), 'I', 0}; }
FieldDef L(const char *name) { return {QString::fromUtf8(name), 'L', 0}; }
FieldDef Auto(const char *name) { return {QString::fromUtf8(name), '+', 0}; }
FieldDef M(const char *name, int size) { return {QString::fromUtf8(name), 'M', size}; }

// Takes each field list as one string divided by semicolons. ix("IGubun_EndDate", "Gubun;EndDate",
// "", "StartDate") gives the key Gubun, EndDate, nothing descending, and StartDate carried along
// outside the key.
IndexDef ix(const char *name, const char *fields, const char *desc = "", const char *carried = "")
{
    IndexDef d;
    d.name = QString::fromUtf8(name);
    d.fields = QString::fromUtf8(fields).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Skipping empty parts matters for the defaults: splitting "" would otherwise give a list with
    // one empty field name instead of an empty list.
    d.desc = QString::fromUtf8(desc).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    d.carried = QString::fromUtf8(carried).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return d;
}

// Leaves primaryIndexName and seed empty. A table that needs either, as Temp and Setup do, is held
// in a variable and completed before it joins the list.
TableDef tbl(const char *fileName, const char *primaryKey, std::vector<FieldDef> fields,
             std::vector<IndexDef> indexes = {})
{
    TableDef t;
    t.fileName = QString::fromUtf8(fileName);
    t.primaryKey = QString::fromUtf8(primaryKey);
    t.fields = std::move(fields);
    t.indexes = std::move(indexes);
    return t;
}

// Placeholders such as "@today" pass through here as ordinary text; nothing in the catalogue
// replaces them.
SeedValue seedText(const char *field, const char *value)
{
    return {QString::fromUtf8(field), QVariant(QString::fromUtf8(value))};
}
// The value is held as a double even when whole, which matches the 'N' fields it is meant for.
SeedValue seedNumber(const char *field, double value) { return {QString::fromUtf8(field), QVariant(value)}; }

// Strips a ".DB" extension in any letter case: "Inout.Db" -> "Inout".
QString withoutExtension(const QString &name)
{
    // Only this one extension is cut. "Inout.Db" has 8 characters and keeps the first 5, while
    // ".db" alone becomes empty, which table() turns away.
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        return name.left(name.size() - 3);
    // Another extension stays part of the name, so "Inout.txt" finds no table.
    return name;
}

// The order of the push_back calls is the order in which tables() hands the tables out. Field
// names in an index may differ in case from the field itself, as Gdate and GDate do, so code that
// matches them must ignore case.
std::vector<TableDef> buildTables()
{
    std::vector<TableDef> t;
    // This is only a capacity that spares the vector from growing; a further table would still be
    // added correctly.
    t.reserve(27);

    // With Num as the second key field, entries of the same date come in the order of their
    // numbers.
    t.push_back(tbl("Account.DB", "Num",
        {Auto("Num"), A("GDate", 10), A("GaejungCode", 4), A("GaejungName", 30), A("InOutText", 30),
         N("Inpay"), N("Outpay"), N("Janpay")},
        {ix("iGDate", "GDate;Num")}));

    // The capitals reach callers: canonicalName("gaejung.db") returns "GAEJUNG", the part before
    // the dot exactly as written here.
    t.push_back(tbl("GAEJUNG.DB", "No",
        {Auto("No"), A("GaejungCode", 4), A("GaejungName", 30), A("InorOut", 10)},
        {ix("iGaejungCode", "GaejungCode")}));

    t.push_back(tbl("Daesang.DB", "No",
        {Auto("No"), A("DaesangCode", 4), A("Daesang", 20)},
        {ix("IDaesangCode", "DaesangCode")}));

    // Gomast repeats DamdangNo with the same 4 bytes and DamdangName with the same 20, so a wider
    // field here needs a wider copy there.
    t.push_back(tbl("DamDang.DB", "No",
        {Auto("No"), A("DamdangNo", 4), A("DamdangName", 20), A("Tel1", 15), A("Tel2", 15), A("Tel3", 15),
         A("Juno", 14), A("BirthDay", 10), A("Em", 2), A("yBirthDay", 10), A("Post1", 7), A("Juso1", 40),
         A("Juso2", 40), N("Pay")},
        {ix("IDamdangNo", "DamdangNo"), ix("IDamdangName", "DamdangName")}));

    // Without further indexes, index() knows only the empty name here, which gives the primary
    // order by No.
    t.push_back(tbl("Email.DB", "No",
        {Auto("No"), A("Name", 20), A("Email", 40)}));

    // Gono and Name are repeated at 20 bytes each in Inout, Inout3, Raca, Raca1, RacaUsed,
    // Registry and Visit. A size changed here has to be changed there too, or a longer member
    // number no longer fits the rows that refer to it.
    t.push_back(tbl("Gomast.DB", "No",
        {Auto("No"), A("Gono", 20), A("DamdangNo", 4), A("DamdangName", 20), A("Name", 20),
         A("NameEng", 20), A("Gubun", 8), A("Juno", 14), A("BirthDay", 10), A("bEm", 2),
         A("yBirthDay", 10), A("Sex", 2), N("Nai"), A("Post1", 7), A("Juso11", 40), A("Juso12", 40),
         A("Tel1", 15), A("HandPhone", 14), A("Post2", 7), A("Juso21", 40), A("Juso22", 40),
         A("Jikup", 20), A("Company", 30), A("Jikwi", 10), A("Buseo", 20), A("Tel2", 14), A("Fax", 14),
         A("Chuimi", 40), A("Email", 40), N("Incount"), N("Outcount"), N("Jancount"), N("OutPay"),
         N("MiPay"), N("TotalPay"), N("BonusJanPay"), A("FirstDate", 10), A("LastDate", 10),
         A("StartDate", 10), A("EndDate", 10), A("StartTime", 10), A("ExpireDate", 10),
         A("EndTime", 10), A("Dmyn", 8), A("Dmto", 4), A("RacaNo", 4), A("RacaStart", 14),
         A("RacaEnd", 14), A("Cloth", 8), A("Status", 10), A("imgpath", 255), M("Memo", 10)},
        // The member screen's counts of the members in their period and of the coupon members
        // with visits left read these alone, not every member.
        {ix("IName", "Name"), ix("IGono", "Gono"), ix("IGubun_EndDate", "Gubun;EndDate", "", "StartDate"),
         ix("IGubun_ExpireDate", "Gubun;ExpireDate", "", "Jancount")}));

    // Program and Registry repeat both fields with these sizes. The Gubun of Gomast has only 8
    // bytes, so not every text that fits here fits there.
    t.push_back(tbl("Gubun.DB", "No",
        {Auto("No"), A("GubunCode", 4), A("Gubun", 20)},
        {ix("IGubunCode", "GubunCode")}));

    // Gono ascends and Gdate descends, so the index lists the rows of one member together with the
    // latest date first.
    t.push_back(tbl("Inout.DB", "No",
        {Auto("No"), A("Gjong", 20), A("GDate", 10), A("GMonth", 10), A("GWeek", 2), A("GTime", 10),
         A("Gono", 20), A("Name", 20), A("SangCode", 20), A("SangPumName", 20), N("Danga"), N("su"),
         N("OutPay"), N("InPay"), N("MiPay"), N("Point"), A("PayGubun", 10)},
        {ix("IGono_Gdate", "Gono;Gdate", "Gdate")}));

    // These rows have no Gono and so belong to no member, which is why the index is on the date
    // alone.
    t.push_back(tbl("Inout2.DB", "No",
        {Auto("No"), A("GDate", 10), A("GMonth", 10), A("GWeek", 2), A("GTime", 10), A("SangCode", 20),
         A("SangPumName", 20), N("Danga"), N("su"), N("OutPay")},
        {ix("IGdate", "GDate")}));

    t.push_back(tbl("Inout3.DB", "No",
        {Auto("No"), A("GDate", 10), A("GMonth", 10), A("GWeek", 2), A("GTime", 10), A("Gono", 20),
         A("Name", 20), A("SangPumName", 20), N("OutPay"), N("Point"), I("Cnt"), A("ExpireDate", 10),
         A("PayGubun", 10)},
        {ix("IGono_Gdate", "Gono;Gdate", "Gdate")}));

    // Each code stands beside its text: GubunCode with Gubun, WeekCode with Week, TimeCode with
    // ProgramTime, DaesangCode with Daesang. The texts are copies, and the catalogue declares no
    // link that would carry a later change of a code table into these rows.
    t.push_back(tbl("Program.DB", "No",
        {Auto("No"), A("ProgramCode", 4), A("ProgramName", 20), A("GubunCode", 4), A("Gubun", 20),
         A("WeekCode", 4), A("Week", 20), A("TimeCode", 4), I("ProgramTime"), A("DaesangCode", 4),
         A("Daesang", 20), N("Pay")},
        {ix("IProgramName", "ProgramName"), ix("IProgramCode", "ProgramCode")}));

    // Both index names also occur in Program. An index name is unique only within its table, so it
    // identifies an index only together with the table.
    t.push_back(tbl("Program2.DB", "No",
        {Auto("No"), A("ProgramCode", 4), A("ProgramName", 20), N("Pay")},
        {ix("IProgramName", "ProgramName"), ix("IProgramCode", "ProgramCode")}));

    // The file name is spelled so in every existing data folder.
    t.push_back(tbl("ProramTime.DB", "No",
        {Auto("No"), A("TimeCode", 4), I("ProgramTime")},
        {ix("ITimeCode", "TimeCode")}));

    // Both locker tables come from one definition, so their fields and indexes cannot drift apart.
    // lockerFields() does the same for their grids.
    for (const char *lockers : {"Raca.DB", "Raca1.DB"}) {
        t.push_back(tbl(lockers, "No",
            {Auto("No"), I("RacaNo"), A("Gono", 20), A("Name", 20), A("sDate", 10), A("eDate", 10),
             N("Pay"), N("prePay"), L("Status")},
            {ix("IGono", "Gono"), ix("IRacaNo", "RacaNo")}));
    }

    // Holds the fields of the locker tables except Status, and adds Gubun and the date and time
    // fields. The index puts the latest GDate of a member first.
    t.push_back(tbl("RacaUsed.DB", "No",
        {Auto("No"), A("Gubun", 10), A("GDate", 10), A("GMonth", 10), A("Gtime", 10), I("RacaNo"),
         A("Gono", 20), A("Name", 20), A("sDate", 10), A("eDate", 10), N("Pay"), N("prePay")},
        {ix("IGono_GDate", "Gono;GDate", "Gdate")}));

    // ProgramCode and ProgramName are wider here, 10 and 30 bytes, than the 4 and 20 in Program,
    // so values copied from there fit. DamdangNo likewise has 20 bytes against 4 in DamDang.
    t.push_back(tbl("Registry.db", "No",
        {Auto("No"), A("ProgramCode", 10), A("ProgramName", 30), A("GDate", 10), A("GMonth", 10),
         A("Gono", 20), A("Name", 20), A("DamdangNo", 20), A("DamdangName", 20), A("StartDate", 10),
         A("EndDate", 10), A("StartTime", 10), A("EndTime", 10), N("Outpay"), N("InPay"), N("MiPay"),
         N("Point"), A("GubunCode", 4), A("Gubun", 20), A("WeekCode", 4), A("Week", 20),
         A("TimeCode", 4), I("ProgramTime"), A("DaesangCode", 4), A("Daesang", 20), N("Incentive"),
         A("PayGubun", 10)},
        {ix("IGono_Gdate", "Gono;Gdate", "Gdate")}));

    // SangCode and SangPumName have the same 20 bytes in Inout and Inout2, which repeat them.
    t.push_back(tbl("SangMast.DB", "No",
        {Auto("No"), A("SangCode", 20), A("SangPumName", 20), N("Pay")},
        {ix("ISangPumName", "SangPumName"), ix("ISangCode", "SangCode")}));

    // One row of settings, reached as the first row: an autoincrement No but no index at all.
    TableDef setup = tbl("Setup.DB", "",
        {Auto("No"), A("Reader", 10), A("Port", 4), N("ReadStart"), N("ReadEnd"), N("CashRate"),
         N("CreditRate"), N("IncentRate"), N("BirthChk"), N("MarryChk"), A("BackupDate", 10),
         N("BackupChk"), A("Printer", 20), A("Port2", 4), L("PrinterUse"), A("TitleStr", 40),
         A("EndStr", 40), A("BackupPath", 255)});
    // Every field but the autoincrement No has a value here, so the first row starts complete. A
    // field added to Setup needs a line here as well, or it starts without a value. PrinterUse is
    // built by hand because it is logical, and seedNumber() would make it a double.
    setup.seed = {seedText("Reader", "KBTYPE"),  seedText("Port", "NONE"),
                  seedNumber("ReadStart", 1),    seedNumber("ReadEnd", 5),
                  seedNumber("CashRate", 0),     seedNumber("CreditRate", 0),
                  seedNumber("IncentRate", 0),   seedNumber("BirthChk", 1),
                  seedNumber("MarryChk", 1),     seedText("BackupDate", "@today"),
                  seedNumber("BackupChk", 0),    seedText("Printer", "NONE"),
                  seedText("Port2", "NONE"),     {QStringLiteral("PrinterUse"), QVariant(false)},
                  seedText("TitleStr", ""),      seedText("EndStr", ""),
                  seedText("BackupPath", "@backupPath")};
    // The move empties setup, so anything still to be set on it must come before this line.
    t.push_back(std::move(setup));

    // Scratch rows of the daily takings, one per date: the date is the key and finding a row
    // by date goes through the primary index under the name IGdate.
    TableDef temp = tbl("Temp.DB", "Gdate",
        {A("Gdate", 10), N("ProPayCash"), N("ProPayCredit"), N("CupPayCash"), N("CupPayCredit"),
         N("SalePayCash"), N("SalePayCredit"), N("SalePayPoint"), N("IpjangPay"), N("RacaPay"),
         N("TotalCashPay"), N("TotalCreditPay"), N("ProMiPay")});
    // Temp has no other index, so without this name index("IGdate") would return nullptr. With it
    // the call gives the primary index on Gdate.
    temp.primaryIndexName = QStringLiteral("IGdate");
    t.push_back(std::move(temp));

    // Has an autoincrement No but neither a primary key nor an index, so index() returns nullptr
    // for every name, the empty one included.
    t.push_back(tbl("User.DB", "",
        {Auto("No"), A("Sangho", 40), A("SaNo", 12), A("Uptae", 30), A("Jongmok", 30), A("Name", 10),
         A("Post", 7), A("Juso1", 40), A("Juso2", 40), A("Juso", 26), A("Tel", 14), A("Fax", 14)}));

    // Gubun is an integer in this table, while the other tables that have a field of that name
    // keep it as text.
    t.push_back(tbl("Emoticon.DB", "Num",
        {Auto("Num"), I("Gubun"), A("aText", 90)}));

    t.push_back(tbl("Visit.DB", "No",
        {Auto("No"), A("Gono", 20), A("Name", 20), N("Incount"), A("InDate", 10), A("InMonth", 10),
         A("InTime", 10), A("InWeek", 10)},
        // Incount rides along so that the visit counts per member (report 402) read the index
        // alone, in member order, without the rows.
        {ix("IGono_InDate", "Gono;InDate", "InDate", "Incount")}));

    // Program and Registry repeat WeekCode and Week with the same sizes, 4 and 20.
    t.push_back(tbl("Week.DB", "No",
        {Auto("No"), A("WeekCode", 4), A("Week", 20)},
        {ix("IWeekCode", "WeekCode")}));

    // Passwd holds the self-describing salted hash of the password, far longer than the
    // twenty characters of the old scrambled hex text.
    t.push_back(tbl("UserList.DB", "Num",
        {Auto("Num"), A("dName", 20), A("Passwd", 255), A("Level", 10)}));

    // Sizes count bytes of the code page, not characters: the 4 bytes of Sido hold two Korean
    // syllables at two bytes each.
    t.push_back(tbl("Zipcode.db", "Num",
        {Auto("Num"), A("Zipcode", 6), A("Sido", 4), A("Gugun", 15), A("Dong", 25), A("Ri", 30),
         A("Bunji", 20), A("iland", 30), A("abulk", 30)},
        {ix("Idong", "Dong")}));

    // Zipcode takes 7 bytes here against 6 in the table above, and the index is on RoadCode, so a
    // search by Dong has no index to use in this table.
    t.push_back(tbl("RoadZipcode.db", "Num",
        {Auto("Num"), A("Zipcode", 7), A("Sido", 14), A("Gugun", 20), A("EUBMYUN", 20),
         A("RoadCode", 12), A("RoadName", 20), A("bdNo", 200), A("Dong", 20), A("abulk", 40)},
        {ix("iRoadCode", "RoadCode")}));

    return t;
}

// Display metadata builders: shown or hidden, optional label, width and number format.
DisplayField show(const char *field, const char *label = "", int width = 0, const char *format = "")
{
    return {QString::fromUtf8(field), QString::fromUtf8(label), false, width, QString::fromUtf8(format)};
}
// A hidden field stays in the list and keeps its place, label, width and format; only the flag
// differs from show().
DisplayField hide(const char *field, const char *label = "", int width = 0, const char *format = "")
{
    return {QString::fromUtf8(field), QString::fromUtf8(label), true, width, QString::fromUtf8(format)};
}

// Number formats of the grids: whole numbers with thousands separators.
constexpr const char *kMoney = ",0.;-,0.";
constexpr const char *kWhole = ",0;-,0";
// Unlike the two formats above, this one has no second section after a semicolon for negative
// numbers.
constexpr const char *kWon = "###,##0";

// Shared by DbRaca and DbRaca1, each of which gets its own copy. No labels are given, so the field
// names serve as headings.
std::vector<DisplayField> lockerFields()
{
    return {show("No"), show("RacaNo"), show("Gono"), show("Name"), show("sDate"), show("eDate"),
            show("Pay"), show("prePay"), show("Status")};
}

// Within a component the order of the list is the column order, so moving an entry moves its
// column. The order of the components has no effect, as they sit in a hash.
QHash<QString, std::vector<DisplayField>> buildDisplayFields()
{
    QHash<QString, std::vector<DisplayField>> d;
    auto put = [&d](const char *component, std::vector<DisplayField> fields) {
        // Keys are stored in lower case, and displayFields() lowers its argument to match, so the
        // two must change together. A component put twice keeps only the later list.
        d.insert(QString::fromUtf8(component).toLower(), std::move(fields));
    };

    // The order here differs from the table's: Jancount and ExpireDate come after Memo, though the
    // table has them well before it.
    put("DbGomast",
        {hide("No"), show("Gono", "회원번호", 10), show("Name", "성명", 10), show("NameEng", "영문"),
         hide("Juno", "주민등록번호", 14), hide("DamdangNo", "담당번호"), show("DamdangName", "담당자", 10),
         show("Gubun", "회원구분"), show("BirthDay", "생일"), show("bEm", "양음(생)"),
         show("yBirthDay", "올해생일"), show("Sex", "성별"), show("Nai", "나이"),
         show("Post1", "우편번호(자)"), show("Juso11", "자택주소1"), show("Juso12", "자택주소2"),
         show("Tel1", "자택전화"), show("HandPhone", "휴대폰"), show("Post2", "우편번호(사)"),
         show("Juso21", "직장주소1"), show("Juso22", "직장주소2"), show("Jikup", "직업"),
         show("Company", "회사명"), show("Jikwi", "직위"), show("Buseo", "부서"), show("Tel2", "직장전화"),
         show("Fax", "직장팩스"), show("Chuimi", "취미"), show("Email", "이메일"),
         show("Incount", "방문수", 0, kMoney), show("OutPay", "매출금액", 0, kMoney),
         show("MiPay", "미수금액", 0, kMoney), hide("TotalPay", "매출합계", 0, kMoney),
         hide("BonusJanPay", "포인트", 0, kMoney), show("FirstDate", "등록일"), show("LastDate", "방문일"),
         show("StartDate", "시작일"), show("EndDate", "만료일"), show("Dmyn", "발송구분"),
         show("Dmto", "발송처"), show("RacaNo", "락커번호"), hide("RacaStart", "라커시작"),
         hide("RacaEnd", "라커마지막"), show("Cloth", "대여"), hide("Status", "상태"), hide("Memo", "메모"),
         show("Jancount", "잔여횟수"), show("ExpireDate", "쿠폰만료"), hide("Outcount"), hide("StartTime"),
         hide("EndTime"), hide("imgpath")});

    // The three telephone columns share one label, so a column can be told apart only by its field
    // name.
    put("DbDamdang",
        {hide("No"), show("DamdangNo", "코드"), show("DamdangName", "성명"), show("Tel1", "전화"),
         show("Tel2", "전화"), show("Tel3", "전화"), show("Juno", "주민등록번호"), show("BirthDay", "생 일"),
         show("Em", "양음"), show("yBirthDay", "올해생일"), show("Post1", "우편번호"), show("Juso1", "주소1"),
         show("Juso2", "주소2"), show("Pay", "급여", 0, kMoney)});

    put("DbVisit",
        {hide("No"), hide("Gono", "", 20), hide("Name"), show("InDate", "방문일"), show("InTime", "방문시간"),
         show("InWeek", "요일", 4), hide("Incount", "방문수"), hide("InMonth")});

    // The code columns are hidden and their texts shown, so the user reads the name of a kind, day
    // or target group and not its code.
    put("DbProgram",
        {hide("No"), show("ProgramName", "프로그램명"), show("Pay", "금 액", 0, kMoney),
         show("Daesang", "대상", 10), hide("ProgramCode", "코  드"), hide("GubunCode", "구분코드"),
         show("Gubun", "구분명", 10), hide("WeekCode", "요일코드"), show("Week", "요일", 14),
         show("ProgramTime", "기간", 3), hide("TimeCode", "시간코드"), hide("DaesangCode", "대상코드")});

    // The entry "gubun" differs in case from the table's Gubun, so it is found only by a look-up
    // that ignores case, as TableDef::field() does.
    put("DbRegistry",
        {hide("No"), hide("ProgramCode", "코 드", 5), show("ProgramName", "프로그램명", 15),
         show("GDate", "등록일"), hide("Gono"), hide("Name"), show("StartDate", "시작일"),
         show("EndDate", "종료일"), show("ProgramTime", "기간", 3), show("StartTime", "시작", 5),
         show("EndTime", "종료", 5), show("Outpay", "등록금액", 0, kMoney), show("InPay", "입금액", 0, kMoney),
         show("DamdangName", "담당명"), show("MiPay", "미수금액", 0, kMoney),
         hide("Point", "포인트", 0, kMoney), hide("GubunCode"), hide("WeekCode"), hide("TimeCode"),
         hide("DaesangCode"), hide("gubun", "구분"), show("Week", "요일"), hide("Daesang", "대상"),
         hide("DamdangNo", "담당번호"), hide("GMonth"), hide("Incentive"), show("PayGubun", "입금구분")});

    put("DbGubun", {hide("No"), show("GubunCode", "코드"), show("Gubun", "구 분")});
    put("DbDaesang", {hide("No"), show("DaesangCode", "코드"), show("Daesang", "대  상")});
    // Dropping "Db" does not always give a table name. The table here is ProramTime, and
    // table("ProgramTime") returns nullptr.
    put("DbProgramTime", {hide("No"), show("TimeCode", "코드"), show("ProgramTime", "기간", 10)});
    put("DbWeek", {hide("No"), show("WeekCode", "코드"), show("Week", "요 일")});
    put("DbSangMast",
        {hide("No"), show("SangCode", "상품코드"), show("SangPumName", "상품명"), show("Pay", "금액", 0, kMoney)});

    put("DbInout",
        {hide("No"), show("Gjong", "구분", 10), show("GDate", "월일"), show("GWeek", "요일"),
         show("GTime", "시간"), hide("Gono"), hide("Name"), show("SangCode", "상품코드"),
         show("SangPumName", "상품명"), show("Danga", "단가", 0, kMoney), show("su", "수량", 0, kMoney),
         show("OutPay", "금액", 0, kMoney), show("InPay", "입금액", 0, kMoney),
         show("MiPay", "미수금액", 0, kMoney), hide("Point", "포인트", 0, kMoney), hide("GMonth"),
         show("PayGubun", "입금구분")});

    // Some fields mean something else than in DbInout: su is labelled as a number of people here
    // and as a quantity there.
    put("DbInout2",
        {hide("No"), show("GDate", "입장일"), hide("GMonth"), show("GWeek", "요일"), show("GTime", "시간"),
         hide("SangCode", "코드"), show("SangPumName", "프로그램명"), show("Danga", "금액", 0, kWhole),
         show("su", "인원", 0, kWhole), show("OutPay", "합계금액", 0, kWhole)});

    // No table is called Ticket; these four fields are the ones of Program2.
    put("DbTicket",
        {hide("No"), show("ProgramCode", "코드"), show("ProgramName", "프로그램명"),
         show("Pay", "금액", 0, kWhole)});

    // PayGubun comes before ExpireDate here, the reverse of their order in the table.
    put("DbInout3",
        {hide("No"), show("GDate", "판매일"), hide("GMonth"), show("GWeek", "요일"), show("GTime", "시간"),
         hide("Gono"), hide("Name"), show("SangPumName", "상품명"), show("OutPay", "금액", 0, kWhole),
         show("Cnt", "이용횟수", 0, kWhole), hide("Point", "포인트", 0, kWhole), show("PayGubun", "입금구분"),
         show("ExpireDate", "만료일")});

    put("DbRaca", lockerFields());

    put("DbRacaUsed",
        {hide("No"), show("Gubun", "구분", 4), show("GDate", "판매일"), hide("GMonth"), hide("Gtime"),
         show("RacaNo", "라카번호"), hide("Gono"), hide("Name"), show("sDate", "시작일"),
         show("eDate", "만료일"), show("Pay", "판매금액", 0, kWon), show("prePay", "보증금", 0, kWon)});

    // Num is shown here, while most lists hide their key, and the empty labels leave the field
    // names as headings.
    put("DbAccount",
        {show("Num"), show("GDate"), show("GaejungCode"), show("GaejungName", "", 6),
         show("InOutText", "", 15), show("Inpay", "", 0, kWhole), show("Outpay", "", 0, kWhole),
         show("Janpay", "", 0, kWhole)});

    put("DbGaejung",
        {hide("No"), show("GaejungCode", "계정코드", 8), show("GaejungName", "계정명", 10),
         show("InorOut", "구분")});

    put("DbUserList", {hide("Num"), show("dName", "성명"), hide("Passwd"), show("Level", "권한")});

    put("DbRaca1", lockerFields());

    return d;
}

} // namespace

// Cuts at the last dot whatever the extension is, and returns a name without a dot whole.
// "Registry.db" has its dot at position 8 and gives "Registry".
QString TableDef::name() const
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

// The pointer leads into this table's own vector, so it lasts only as long as this TableDef and
// its field list stay unchanged.
const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Searches the listed indexes first and the primary one last. For Temp, "igdate" matches no listed
// index but does match primaryIndexName; for Week, "" gives the primary index on No and an unknown
// name gives nullptr.
const IndexDef *TableDef::index(const QString &indexName) const
{
    for (const IndexDef &ix : indexes)
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &ix;
    // A table without a primary key has no default order to offer, so even the empty name gives
    // nullptr.
    if (primaryKey.isEmpty())
        return nullptr;
    // The primary index answers to its given name, and to the empty name as the default order.
    if (!indexName.isEmpty() && (primaryIndexName.isEmpty()
                                 || primaryIndexName.compare(indexName, Qt::CaseInsensitive) != 0))
        return nullptr;

    // Primary index definitions are made on first use and kept for the life of the process,
    // so the pointer stays valid also for tables copied out of the catalogue.
    static QMutex mutex;
    // Each definition has its own heap object, so adding further entries never moves one that was
    // already handed out.
    static std::map<QString, std::unique_ptr<IndexDef>> primaries;
    // The line breaks keep the three parts apart, so different combinations cannot run together
    // into one key. Temp gives "temp.db", "IGdate" and "Gdate". A changed copy of a table gets its
    // own entry, not the original's.
    const QString key = fileName.toLower() + QLatin1Char('\n') + primaryIndexName + QLatin1Char('\n') + primaryKey;
    // Held while the entry is looked up and filled. Callers read the result without the lock,
    // which works because an entry does not change once it is filled.
    QMutexLocker lock(&mutex);
    auto &slot = primaries[key];
    if (!slot) {
        slot = std::make_unique<IndexDef>();
        slot->name = primaryIndexName;
        // The key is taken whole as one field name and not split at semicolons as ix() does. The
        // lists desc and carried stay empty, so the order is ascending.
        slot->fields = QStringList{primaryKey};
    }
    return slot.get();
}

const std::vector<TableDef> &tables()
{
    // Built on the first call, and C++ makes that happen once even when threads arrive together.
    // The list is never changed, so pointers from table() stay valid while the program runs.
    static const std::vector<TableDef> all = buildTables();
    return all;
}

const TableDef *table(const QString &anyName)
{
    // "GoMast.DB" becomes "GoMast" and then matches the table named "Gomast".
    const QString bare = withoutExtension(anyName);
    // Both "" and ".db" end here, since no name is left to look for.
    if (bare.isEmpty())
        return nullptr;
    for (const TableDef &t : tables())
        if (t.name().compare(bare, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The result is the catalogue's own spelling, never the caller's text, and is empty for an unknown
// table, so callers must check it before putting it into a statement.
QString canonicalName(const QString &anyName)
{
    const TableDef *t = table(anyName);
    return t ? t->name() : QString();
}

const std::vector<DisplayField> &displayFields(const QString &component)
{
    static const QHash<QString, std::vector<DisplayField>> all = buildDisplayFields();
    // Has to be static because the function returns a reference, which must outlive the call also
    // when nothing was found.
    static const std::vector<DisplayField> none;
    const auto it = all.constFind(component.toLower());
    // An unknown component and one without persistent fields look the same to the caller: both
    // give an empty list.
    return it == all.constEnd() ? none : *it;
}

} // namespace Catalogue
