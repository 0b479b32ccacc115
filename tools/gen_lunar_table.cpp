// Prints the lunar year table (1881-2050) of common/CalHelper.cpp from ICU's Korean calendar.
// Build: cmake --build <dir> --target gen_lunar_table; the output is pasted into the table.
#include "LunarIcu.h"
#include <cstdio>

int main()
{
    try {
        LunarIcu::Converter icu;
        const auto rows = icu.records(1881, 2050, 1881, 1, 30);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i % 10 == 0)
                std::printf("    /* %d */", int(1881 + i));
            std::printf(" \"%s\",", rows[i].c_str());
            if (i % 10 == 9 || i + 1 == rows.size())
                std::printf("\n");
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
