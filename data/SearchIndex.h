#pragma once
#include <QString>

class SqliteDb;

// The indexes behind the member search's "text anywhere in the field": a trigram full-text index
// over the four searched fields (any text of three or more letters), and the letter pairs of
// every name (one or two letters: a Korean given name is often two syllables, which trigrams
// cannot serve). Triggers on Gomast keep both right through every insert, edit and delete.
// The tables' names all begin with "Find_", so they are not among the desk's own tables.
namespace SearchIndex {

inline const QString kText = QStringLiteral("Find_Gomast");      // trigram index: Tel1, HandPhone, Name, NameEng
inline const QString kNameGram = QStringLiteral("Find_NameGram"); // (gram, id): letter pairs of Name
inline const QString kGramPos = QStringLiteral("Find_GramPos");   // positions 1..kGramReach
inline const QString kPrefix = QStringLiteral("Find_");
// Names up to this many letters have every pair stored; longer ones (none are typed, the field
// holds 20 bytes) are found through a small index of their own.
constexpr int kGramReach = 64;

// Makes whatever of the index is missing and fills it from the member table; a half-made or
// trigger-less index is made again from scratch. Runs inside the caller's transaction.
void ensure(SqliteDb &db);

// True when the index and all of its triggers are present.
bool present(SqliteDb &db);

} // namespace SearchIndex
