#include "common/Sound.h"

namespace Sound {

namespace {

class SilentPlayer : public Player
{
public:
    void play(const QString &) override {}
};

SilentPlayer g_silent;
Player *g_default = nullptr;
Player *g_player = nullptr;

} // namespace

Player *player()
{
    if (g_player)
        return g_player;
    return g_default ? g_default : &g_silent;
}

void setPlayer(Player *p) { g_player = p; }
void setDefaultPlayer(Player *p) { g_default = p; }

void play(const QString &path) { player()->play(path); }

} // namespace Sound
