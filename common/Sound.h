#pragma once
#include <QString>

// Playing a sound file goes through one replaceable service, so tests learn which file would
// play without a sound card. Playing is asynchronous: the caller goes on at once, and a new
// sound replaces one still playing.
namespace Sound {

class Player
{
public:
    virtual ~Player() = default;
    virtual void play(const QString &path) = 0;
};

void play(const QString &path);
void setPlayer(Player *player); // nullptr restores the real player
Player *player();
// The real player: the widgets library installs the speaker's when the program links it
// (common/widgets/ScreenServices.h). Without one nothing plays.
void setDefaultPlayer(Player *player);

} // namespace Sound
