#include "KoreanWords.h"

namespace Words {

const std::vector<Syllable> &surnames()
{
    static const std::vector<Syllable> v = {
        {"김", "Kim", 215}, {"이", "Lee", 147}, {"박", "Park", 84}, {"최", "Choi", 47}, {"정", "Jung", 44},
        {"강", "Kang", 23}, {"조", "Cho", 21}, {"윤", "Yoon", 21}, {"장", "Jang", 20}, {"임", "Lim", 17},
        {"한", "Han", 15}, {"오", "Oh", 15}, {"서", "Seo", 15}, {"신", "Shin", 15}, {"권", "Kwon", 14},
        {"황", "Hwang", 14}, {"안", "Ahn", 13}, {"송", "Song", 13}, {"류", "Ryu", 12}, {"전", "Jeon", 11},
        {"홍", "Hong", 11}, {"고", "Ko", 9}, {"문", "Moon", 9}, {"양", "Yang", 9}, {"손", "Son", 9},
        {"배", "Bae", 8}, {"백", "Baek", 7}, {"허", "Heo", 6}, {"유", "Yoo", 6}, {"남", "Nam", 5},
        {"심", "Shim", 5}, {"노", "Noh", 4}, {"하", "Ha", 4}, {"곽", "Kwak", 4}, {"성", "Sung", 4},
        {"차", "Cha", 4}, {"주", "Joo", 4}, {"우", "Woo", 4}, {"구", "Koo", 4}, {"민", "Min", 3},
        {"진", "Jin", 3}, {"나", "Na", 3}, {"지", "Ji", 3}, {"엄", "Eom", 3}, {"채", "Chae", 2},
        {"원", "Won", 2}, {"천", "Cheon", 2}, {"방", "Bang", 2}, {"공", "Kong", 2}, {"현", "Hyun", 2},
        {"남궁", "Namgung", 0.5}, {"제갈", "Jegal", 0.3}, {"황보", "Hwangbo", 0.3}, {"선우", "Sunwoo", 0.3},
    };
    return v;
}

const std::vector<Syllable> &maleFirst()
{
    static const std::vector<Syllable> v = {
        {"민", "min", 9}, {"준", "jun", 7}, {"서", "seo", 6}, {"현", "hyeon", 7}, {"우", "woo", 4},
        {"지", "ji", 7}, {"도", "do", 5}, {"성", "seong", 8}, {"진", "jin", 5}, {"영", "yeong", 6},
        {"동", "dong", 5}, {"상", "sang", 6}, {"재", "jae", 7}, {"태", "tae", 5}, {"승", "seung", 6},
        {"정", "jeong", 6}, {"경", "gyeong", 4}, {"종", "jong", 4}, {"용", "yong", 4}, {"건", "geon", 3},
        {"시", "si", 3}, {"주", "ju", 4}, {"예", "ye", 2}, {"하", "ha", 3}, {"윤", "yun", 3},
        {"유", "yu", 3}, {"병", "byeong", 3}, {"기", "gi", 3}, {"광", "gwang", 2}, {"석", "seok", 2},
    };
    return v;
}

const std::vector<Syllable> &maleSecond()
{
    static const std::vector<Syllable> v = {
        {"준", "jun", 9}, {"호", "ho", 9}, {"민", "min", 7}, {"우", "woo", 8}, {"현", "hyeon", 8},
        {"수", "su", 7}, {"진", "jin", 5}, {"혁", "hyeok", 6}, {"훈", "hun", 6}, {"석", "seok", 6},
        {"철", "cheol", 4}, {"영", "yeong", 5}, {"빈", "bin", 4}, {"원", "won", 5}, {"규", "gyu", 4},
        {"성", "seong", 4}, {"기", "gi", 4}, {"범", "beom", 3}, {"찬", "chan", 4}, {"율", "yul", 2},
        {"환", "hwan", 5}, {"식", "sik", 3}, {"용", "yong", 3}, {"희", "hui", 2}, {"재", "jae", 3},
    };
    return v;
}

const std::vector<Syllable> &femaleFirst()
{
    static const std::vector<Syllable> v = {
        {"서", "seo", 9}, {"지", "ji", 9}, {"민", "min", 8}, {"수", "su", 7}, {"은", "eun", 8},
        {"하", "ha", 6}, {"윤", "yun", 5}, {"유", "yu", 5}, {"예", "ye", 5}, {"혜", "hye", 6},
        {"연", "yeon", 3}, {"아", "a", 3}, {"채", "chae", 4}, {"소", "so", 5}, {"다", "da", 3},
        {"미", "mi", 7}, {"정", "jeong", 6}, {"경", "gyeong", 5}, {"선", "seon", 4}, {"나", "na", 3},
        {"주", "ju", 3}, {"현", "hyeon", 5}, {"세", "se", 3}, {"가", "ga", 2}, {"보", "bo", 3},
        {"희", "hui", 2}, {"영", "yeong", 5}, {"진", "jin", 4}, {"순", "sun", 2}, {"명", "myeong", 2},
    };
    return v;
}

const std::vector<Syllable> &femaleSecond()
{
    static const std::vector<Syllable> v = {
        {"연", "yeon", 9}, {"윤", "yun", 6}, {"은", "eun", 7}, {"아", "a", 8}, {"희", "hui", 8},
        {"영", "yeong", 8}, {"진", "jin", 6}, {"민", "min", 6}, {"현", "hyeon", 7}, {"서", "seo", 5},
        {"지", "ji", 6}, {"원", "won", 5}, {"경", "gyeong", 5}, {"정", "jeong", 5}, {"미", "mi", 5},
        {"나", "na", 4}, {"린", "rin", 3}, {"유", "yu", 3}, {"빈", "bin", 3}, {"주", "ju", 4},
        {"혜", "hye", 3}, {"숙", "suk", 3}, {"선", "seon", 4}, {"란", "ran", 2}, {"애", "ae", 2},
    };
    return v;
}

const std::vector<District> &districts()
{
    static const std::vector<District> v = {
        {"서울특별시", "02", "강남구", 6000, {"테헤란로", "역삼로", "도산대로", "논현로", "선릉로"}},
        {"서울특별시", "02", "서초구", 6500, {"서초대로", "반포대로", "강남대로", "방배로"}},
        {"서울특별시", "02", "송파구", 5500, {"올림픽로", "송파대로", "백제고분로", "오금로"}},
        {"서울특별시", "02", "마포구", 3900, {"월드컵로", "독막로", "마포대로", "양화로"}},
        {"서울특별시", "02", "관악구", 8700, {"관악로", "남부순환로", "봉천로"}},
        {"서울특별시", "02", "노원구", 1600, {"동일로", "노원로", "한글비석로"}},
        {"서울특별시", "02", "은평구", 3300, {"통일로", "연서로", "은평로"}},
        {"서울특별시", "02", "강서구", 7500, {"공항대로", "화곡로", "강서로"}},
        {"경기도", "031", "성남시 분당구", 13400, {"판교역로", "정자일로", "황새울로", "불정로"}},
        {"경기도", "031", "수원시 영통구", 16500, {"광교중앙로", "봉영로", "매영로"}},
        {"경기도", "031", "고양시 일산동구", 10300, {"중앙로", "정발산로", "일산로"}},
        {"경기도", "031", "용인시 수지구", 16800, {"포은대로", "수지로", "풍덕천로"}},
        {"경기도", "032", "부천시", 14500, {"길주로", "부일로", "소향로"}},
        {"경기도", "031", "안양시 동안구", 14000, {"시민대로", "평촌대로", "관악대로"}},
        {"인천광역시", "032", "연수구", 21900, {"컨벤시아대로", "송도과학로", "먼우금로"}},
        {"인천광역시", "032", "남동구", 21500, {"인하로", "예술로", "구월로"}},
        {"부산광역시", "051", "해운대구", 48000, {"해운대로", "센텀중앙로", "좌동로"}},
        {"부산광역시", "051", "부산진구", 47200, {"중앙대로", "서면로", "가야대로"}},
        {"대구광역시", "053", "수성구", 42000, {"달구벌대로", "동대구로", "들안로"}},
        {"대전광역시", "042", "유성구", 34100, {"대학로", "온천로", "유성대로"}},
        {"광주광역시", "062", "서구", 61900, {"상무대로", "치평로", "무진대로"}},
    };
    return v;
}

const std::vector<const char *> &apartments()
{
    static const std::vector<const char *> v = {"래미안", "자이", "힐스테이트", "푸르지오", "아이파크", "e편한세상",
                                                "롯데캐슬", "더샵", "현대아파트", "주공아파트", "한신아파트", "삼성아파트"};
    return v;
}

const std::vector<const char *> &jobs()
{
    static const std::vector<const char *> v = {"회사원", "공무원", "자영업", "교사", "의사", "간호사", "학생",
                                                "주부", "프리랜서", "엔지니어", "디자이너", "은행원", "연구원", "군인"};
    return v;
}

const std::vector<const char *> &companies()
{
    static const std::vector<const char *> v = {"삼성전자", "현대자동차", "LG전자", "SK텔레콤", "네이버", "카카오",
                                                "국민은행", "신한은행", "한국전력공사", "롯데쇼핑", "CJ제일제당", "포스코",
                                                "KT", "대한항공", "미래에셋증권", "서울아산병원", "한빛소프트", "구청"};
    return v;
}

const std::vector<const char *> &positions()
{
    static const std::vector<const char *> v = {"사원", "주임", "대리", "과장", "차장", "부장", "팀장", "이사"};
    return v;
}

const std::vector<const char *> &departments()
{
    static const std::vector<const char *> v = {"영업팀", "인사팀", "개발팀", "총무팀", "기획팀", "마케팅팀",
                                                "재무팀", "연구소", "생산관리팀", "고객지원팀"};
    return v;
}

const std::vector<const char *> &hobbies()
{
    static const std::vector<const char *> v = {"등산", "독서", "골프", "수영", "여행", "음악감상", "요리",
                                                "낚시", "자전거", "테니스", "영화감상", "사진", "볼링", "캠핑"};
    return v;
}

const std::vector<const char *> &memos()
{
    static const std::vector<const char *> v = {"무릎 수술 이력, 하체 운동 주의", "PT 상담 희망", "오전반 선호",
                                                "허리 디스크 주의", "재등록 할인 적용", "가족 회원", "직장 동료 소개",
                                                "주차 등록 차량 있음", "문자 수신 거부 요청"};
    return v;
}

const std::vector<const char *> &mailDomains()
{
    static const std::vector<const char *> v = {"naver.com", "gmail.com", "daum.net", "hanmail.net", "kakao.com",
                                                "nate.com"};
    return v;
}

} // namespace Words
