/*
 * Supplies the Korean column titles and hidden columns of the reports and writes them into a
 * result. CaptionsOfReport turns a report code into one fixed set: the list reports take theirs
 * from the functions per source table, the summaries from statics of its own. ApplyCaptions then
 * changes label and visibility field by field and announces the change once at the end. Each set
 * is built on first use and stays constant, so the references and pointers handed out remain good
 * while the program runs. The result must already have its fields when ApplyCaptions runs, since
 * it looks them up there.
 */
#include "reports/uDspLabel.h"
#include "data/DataSet.h"

namespace {

// Copies the literals into Qt strings, so the set does not depend on the brace lists, which end
// with the call. The bytes are read as UTF-8, which the Korean titles need.
ColumnCaptions make(std::initializer_list<std::pair<const char *, const char *>> titles,
                    std::initializer_list<const char *> hidden)
{
    ColumnCaptions c;
    for (const auto &[f, t] : titles)
        c.titles.append({QString::fromUtf8(f), QString::fromUtf8(t)});
    for (const char *h : hidden)
        c.hidden << QString::fromUtf8(h);
    return c;
}

} // namespace

// Shared by codes 101 to 105 and 108, so a changed title shows in all six reports.
const ColumnCaptions &GomastLabels()
{
    static const ColumnCaptions c = make(
        {{"Gono", "회원번호"}, {"Gubun", "회원구분"}, {"Name", "성명"}, {"NameEng", "영이름"},
         {"Juno", "주민등록번호"}, {"BirthDay", "생일"}, {"bEm", "양음(생)"}, {"YbirthDay", "올해생일"},
         {"Sex", "성별"}, {"Nai", "나이"}, {"Post1", "우편번호(자)"}, {"Juso11", "자택주소1"},
         {"Juso12", "자택주소2"}, {"Tel1", "자택전화"}, {"HandPhone", "휴대폰"}, {"Post2", "우편번호(사)"},
         {"Juso21", "직장주소1"}, {"Juso22", "직장주소2"}, {"Jikup", "직업"}, {"Company", "회사"},
         {"Jikwi", "직위"}, {"Buseo", "부서"}, {"Tel2", "직장전화"}, {"Fax", "직장팩스"}, {"Chuimi", "취미"},
         {"Incount", "방문"}, {"Outpay", "매출금액"}, {"MiPay", "미수금액"}, {"TotalPay", "총매출금액"},
         {"BonusJanPay", "적립금액"}, {"FirstDate", "등록일"}, {"LastDate", "최종방문일"},
         {"StartDate", "시작일"}, {"EndDate", "종료일"}, {"ExpireDate", "쿠폰만료일"}, {"Dmyn", "발송여부"},
         {"Dmto", "발송처"}, {"RacaNo", "라커번호"}, {"Cloth", "의류대여"}, {"Email", "이메일"},
         {"DamdangName", "담당자"}},
        {"No", "Outcount", "Jancount", "RacaStart", "RacaEnd", "StartTime", "EndTime", "Status", "Memo",
         "DamdangNo", "imgpath"});
    return c;
}

// GubunCode, WeekCode, TimeCode and DaesangCode stay visible beside their names here;
// RegistryLabels hides the same four.
const ColumnCaptions &ProgramLabels()
{
    static const ColumnCaptions c = make(
        {{"ProgramCode", "코드"}, {"ProgramName", "프로그램명"}, {"GubunCode", "구분코드"}, {"Gubun", "구분"},
         {"WeekCode", "요일코드"}, {"Week", "요일"}, {"TimeCode", "시간코드"}, {"ProgramTime", "시간"},
         {"DaesangCode", "대상코드"}, {"Daesang", "대상"}, {"Pay", "금액"}},
        {"No"});
    return c;
}

// Outpay is titled 등록금액 here but 매출금액 in GomastLabels: a title belongs to the set, not to the
// field name.
const ColumnCaptions &RegistryLabels()
{
    static const ColumnCaptions c = make(
        {{"ProgramCode", "코드"}, {"ProgramName", "프로그램명"}, {"GDate", "등록일"}, {"Gono", "회원번호"},
         {"Name", "성명"}, {"DamdangName", "담당명"}, {"StartDate", "시작일"}, {"EndDate", "종료일"},
         {"StartTime", "시작시간"}, {"EndTime", "종료시간"}, {"Outpay", "등록금액"}, {"InPay", "입금액"},
         {"MiPay", "미수금액"}, {"Point", "포인트"}, {"Gubun", "구분"}, {"Week", "요일"},
         {"ProgramTime", "기간"}, {"Daesang", "대상"}, {"Paygubun", "입금구분"}, {"Tel1", "자택전화"},
         {"HandPhone", "휴대폰"}},
        {"No", "GMonth", "DamdangNo", "GubunCode", "WeekCode", "TimeCode", "DaesangCode", "Incentive"});
    return c;
}

const ColumnCaptions &Inout3Labels()
{
    static const ColumnCaptions c = make(
        {{"Gono", "회원번호"}, {"Name", "성명"}, {"GDate", "월일"}, {"GWeek", "요일"}, {"GTime", "시간"},
         {"SangPumName", "상품명"}, {"OutPay", "금액"}, {"cnt", "횟수"}, {"Paygubun", "입금구분"},
         {"ExpireDate", "만료일"}},
        {"No", "GMonth", "Point"});
    return c;
}

// OutPay is the 합계금액 here, next to the unit price Danga and the quantity su; Inout3Labels titles
// it plain 금액.
const ColumnCaptions &InoutLabels()
{
    static const ColumnCaptions c = make(
        {{"Gjong", "구분"}, {"Gono", "회원번호"}, {"Name", "성명"}, {"GDate", "월일"}, {"GWeek", "요일"},
         {"GTime", "시간"}, {"SangPumName", "상품명"}, {"Danga", "단가"}, {"su", "수량"},
         {"OutPay", "합계금액"}, {"InPay", "입금액"}, {"MiPay", "외상금액"}, {"Paygubun", "입금구분"}},
        {"No", "GMonth", "SangCode", "Point"});
    return c;
}

// Reuses field names of InoutLabels under other titles: SangPumName reads 프로그램명 and su reads 인원수,
// so the two sets cannot be merged.
const ColumnCaptions &Inout2Labels()
{
    static const ColumnCaptions c = make(
        {{"GDate", "입장일"}, {"GWeek", "요일"}, {"GTime", "시간"}, {"SangPumName", "프로그램명"},
         {"Danga", "금액"}, {"su", "인원수"}, {"OutPay", "합계금액"}},
        {"No", "GMonth", "SangCode"});
    return c;
}

const ColumnCaptions &VisitLabels()
{
    static const ColumnCaptions c = make(
        {{"Gono", "회원번호"}, {"Name", "회원성명"}, {"Incount", "방문횟수"}, {"InDate", "방문일"},
         {"InTime", "시간"}, {"InWeek", "요일"}},
        {"No", "InMonth"});
    return c;
}

const ColumnCaptions &RacaLabels()
{
    static const ColumnCaptions c = make(
        {{"RacaNo", "라카번호"}, {"Gono", "회원번호"}, {"Name", "성명"}, {"sDate", "대여시작"},
         {"eDate", "대여만료"}, {"Pay", "대여료"}, {"prePay", "보증금"}},
        {"No", "Status"});
    return c;
}

// sDate and eDate are titled as a period here, where RacaLabels titles them as the start and end
// of a rental.
const ColumnCaptions &RacaUsedLabels()
{
    static const ColumnCaptions c = make(
        {{"Gubun", "구분"}, {"GDate", "월일"}, {"Gtime", "시간"}, {"RacaNo", "라카번호"}, {"Gono", "회원번호"},
         {"Name", "회원성명"}, {"sDate", "기간시작"}, {"eDate", "기간만료"}, {"Pay", "대여금액"},
         {"prePay", "보증금"}},
        {"No", "GMonth"});
    return c;
}

// The statics below are all built on the first call, whatever code is passed; later calls only run
// the switch.
const ColumnCaptions *CaptionsOfReport(int code)
{
    // The empty second list means that nothing is hidden, as in the other summary sets below.
    static const ColumnCaptions sum106 = make({{"Gono", "회원번호"}, {"Name", "성명"}, {"sumpay", "합계금액"}}, {});
    static const ColumnCaptions sum205 = make(
        {{"Gdate", "등록일"}, {"programcode", "코드"}, {"programname", "프로그램명"}, {"StartDate", "시작일"},
         {"EndDate", "만료일"}, {"Gono", "회원번호"}, {"Name", "회원성명"}, {"Tel1", "자택전화"},
         {"Handphone", "이동전화"}},
        {});
    // Differs from byMonth only in the period column, Gdate against Gmonth. Each of the two serves
    // a pair of codes, 206 with 304 and 207 with 305.
    static const ColumnCaptions byDay = make({{"Gdate", "연월일"}, {"sumpay", "합계금액"}}, {});
    static const ColumnCaptions byMonth = make({{"Gmonth", "연월"}, {"sumpay", "합계금액"}}, {});
    static const ColumnCaptions sum208 = make(
        {{"programcode", "코드"}, {"programname", "프로그램명"}, {"sumpay", "합계금액"}}, {});
    static const ColumnCaptions goods = make(
        {{"SangCode", "상품코드"}, {"SangpumName", "상품명"}, {"Pay", "판매금액"}}, {});
    static const ColumnCaptions sum402 = make(
        {{"Gono", "회원번호"}, {"Name", "성명"}, {"Tel1", "자택전화"}, {"Handphone", "이동전호"}, {"Su", "방문횟수"}},
        {});
    static const ColumnCaptions daily = make(
        {{"Gdate", "월일"}, {"ProPayCash", "등록(현금"}, {"ProPayCredit", "등록(카드)"}, {"ProMiPay", "미수금액"},
         {"CupPayCredit", "쿠폰(카드)"}, {"CupPayCash", "쿠폰(현금)"}, {"SalePayCash", "판매(현금)"},
         {"SalePayCredit", "판매(카드)"}, {"SalePayPoint", "적립금사용"}, {"IpjangPay", "입장권"},
         {"RacaPay", "라카금액"}, {"TotalCreditPay", "카드합계"}, {"TotalCashPay", "현금합계"},
         {"TotalPay", "입금합계"}},
        {});
    switch (code) {
    case 101: case 102: case 103: case 104: case 105: case 108: return &GomastLabels();
    case 106: case 107: return &sum106;
    case 201: return &ProgramLabels();
    case 202: return &RegistryLabels();
    case 204: return &Inout3Labels();
    case 205: return &sum205;
    case 206: case 304: return &byDay;
    case 207: case 305: return &byMonth;
    case 208: return &sum208;
    case 301: return &goods;
    case 302: return &InoutLabels();
    case 303: return &Inout2Labels();
    case 401: return &VisitLabels();
    case 402: return &sum402;
    case 501: case 502: return &RacaLabels();
    case 503: return &RacaUsedLabels();
    case 601: return &daily;
    }
    // Codes without a case, such as 203, end here. ApplyCaptions takes a reference, so a caller
    // has to test for nullptr before passing the set on.
    return nullptr;
}

// Touches only the fields named in the set: a column in neither list keeps its label and
// visibility, and no column is ever made visible here.
void ApplyCaptions(DataSet &ds, const ColumnCaptions &captions)
{
    for (const auto &[field, title] : captions.titles) {
        int i = ds.fieldIndex(field);
        // A negative index means the result has no such field. The test lets one set serve results
        // that carry only part of its columns.
        if (i >= 0)
            ds.fieldInfo(i).label = title;
    }
    // Runs apart from the titles, so a name given in both lists would get its title and still be
    // hidden.
    for (const QString &field : captions.hidden) {
        int i = ds.fieldIndex(field);
        if (i >= 0)
            ds.fieldInfo(i).visible = false;
    }
    // The grid built its columns when the query opened, before these were known.
    ds.notifyFieldsChanged();
}
