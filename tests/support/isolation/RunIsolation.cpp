// Every test program runs in folders of its own, set up before main(): its home and settings
// folders, its runtime folder (the one-copy locks and the program channel), the desk's home
// folder, no display, no print system and no session bus of the user's. The programs a test starts
// inherit all of it, and with VANTOREL_PROCESS_SCOPE they see and end only the processes of this
// test program, never the user's own copies. So the suite can run beside the programs in use and
// twice at once on one machine.
#include "common/ProcessService.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RunIsolation
{
public:
    RunIsolation()
    {
        const char *tmp = std::getenv("TMPDIR");
        const std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
        std::string pattern = base + "/vantorel-test-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) {
            std::perror("vantorel tests: no folder of their own");
            std::_Exit(2);
        }
        m_root = buf.data();
        const std::string home = folder("home");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", folder("home/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", folder("home/.local").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", folder("home/.cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", folder("home/.state").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder("run").c_str(), 1);
        ::setenv("VANTOREL_HOME", (m_root + "/vantorel").c_str(), 1);
        // A socket that is never there: no test reaches a print queue of the machine.
        ::setenv("CUPS_SERVER", (m_root + "/run/no-print-system").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // The folder's name is unique on this machine while it exists.
        const std::string scope = m_root.substr(m_root.rfind('/') + 1) + "-" + std::to_string(::getpid());
        ::setenv(kProcessScopeVariable, scope.c_str(), 1);
    }
    ~RunIsolation()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

private:
    std::string folder(const char *name) const
    {
        const std::string path = m_root + "/" + name;
        ::mkdir(path.c_str(), 0700);
        return path;
    }
    std::string m_root;
};

const RunIsolation g_isolation;

} // namespace
