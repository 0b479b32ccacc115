#include "CentreCatalogue.h"
#include <QString>
#include <iterator>

namespace Centre {

const Lookup kGubun[] = {{"헬스"}, {"요가"}, {"필라테스"}, {"수영"}, {"GX"}, {"스피닝"}, {"골프"}, {"PT"}};
const int kGubunCount = int(std::size(kGubun));

const Lookup kDaesang[] = {{"성인"}, {"청소년"}, {"어린이"}, {"시니어"}, {"직장인"}};
const int kDaesangCount = int(std::size(kDaesang));

const Period kTimes[] = {{1}, {3}, {6}, {12}};
const int kTimeCount = int(std::size(kTimes));

const WeekSet kWeeks[] = {{"월화수목금토일"}, {"월수금"}, {"화목"}, {"월화수목금"}, {"토일"}};
const int kWeekCount = int(std::size(kWeeks));

const Programme kProgrammes[] = {
    {"헬스 1개월", 0, 0, 0, 0, 80000, 14},          {"헬스 3개월", 0, 0, 1, 0, 210000, 16},
    {"헬스 6개월", 0, 0, 2, 0, 390000, 9},          {"헬스 12개월", 0, 0, 3, 0, 720000, 6},
    {"직장인 헬스 3개월", 0, 3, 1, 4, 180000, 5},   {"주말 헬스 1개월", 0, 4, 0, 0, 50000, 3},
    {"청소년 헬스 1개월", 0, 0, 0, 1, 60000, 3},    {"시니어 헬스 3개월", 0, 0, 1, 3, 150000, 3},
    {"요가 주3회 1개월", 1, 1, 0, 0, 120000, 6},    {"요가 주3회 3개월", 1, 1, 1, 0, 330000, 4},
    {"필라테스 주2회 1개월", 2, 2, 0, 0, 200000, 5}, {"필라테스 주2회 3개월", 2, 2, 1, 0, 540000, 3},
    {"수영 주5회 1개월", 3, 3, 0, 0, 110000, 7},    {"어린이 수영 1개월", 3, 2, 0, 2, 90000, 4},
    {"GX 1개월", 4, 3, 0, 0, 90000, 4},             {"스피닝 주3회 1개월", 5, 1, 0, 0, 100000, 3},
    {"골프 1개월", 6, 0, 0, 0, 150000, 3},          {"PT 10회", 7, 0, 0, 0, 550000, 2},
};
const int kProgrammeCount = int(std::size(kProgrammes));

const Item kGoods[] = {
    {"생수", 1000, 20},         {"이온음료", 2000, 16},   {"단백질 음료", 3500, 12}, {"프로틴 바", 2500, 10},
    {"단백질 보충제", 45000, 3}, {"수건", 5000, 4},        {"요가매트", 25000, 2},    {"수영모", 12000, 3},
    {"물안경", 18000, 2},       {"헬스 장갑", 15000, 3},  {"리프팅 벨트", 35000, 1}, {"줄넘기", 8000, 1},
    {"폼롤러", 20000, 1},       {"락커 열쇠 분실", 10000, 1},
};
const int kGoodsCount = int(std::size(kGoods));

const Item kTickets[] = {
    {"일일 입장권", 10000, 50}, {"일일 수영", 8000, 20}, {"사우나 이용", 6000, 15},
    {"어린이 입장", 5000, 10},  {"GX 일일권", 12000, 5},
};
const int kTicketCount = int(std::size(kTickets));

const Coupon kCoupons[] = {
    {"쿠폰 10회", 10, 100000, 3, 50}, {"쿠폰 20회", 20, 180000, 6, 30}, {"쿠폰 30회", 30, 250000, 6, 20},
};
const int kCouponCount = int(std::size(kCoupons));

const Account kAccounts[] = {
    {"회원등록 수입", true}, {"상품판매 수입", true}, {"일일입장 수입", true}, {"락커 수입", true},
    {"미수금 입금", true},   {"급여", false},         {"임대료", false},       {"전기료", false},
    {"수도료", false},       {"소모품", false},       {"광고비", false},       {"수리비", false},
    {"기타 지출", false},
};
const int kAccountCount = int(std::size(kAccounts));

double lockerRent(int months)
{
    switch (months) {
    case 1: return 10000;
    case 3: return 27000;
    case 6: return 50000;
    default: return 90000;
    }
}

int weekMask(const char *letters)
{
    static const char16_t order[] = u"월화수목금토일";
    int mask = 0;
    for (QChar c : QString::fromUtf8(letters))
        for (int i = 0; i < 7; ++i)
            if (c == QChar(order[i]))
                mask |= 1 << (i + 1);
    return mask;
}

} // namespace Centre
