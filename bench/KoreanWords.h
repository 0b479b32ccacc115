#pragma once
#include <vector>

// Word lists from which synthetic members, trainers and addresses are put together. Texts are
// UTF-8; weights are relative frequencies (surnames roughly as common as in Korea).
namespace Words {

struct Syllable
{
    const char *text;
    const char *roman; // revised romanisation as people spell their names in passports
    double weight;
};

const std::vector<Syllable> &surnames();
const std::vector<Syllable> &maleFirst();
const std::vector<Syllable> &maleSecond();
const std::vector<Syllable> &femaleFirst();
const std::vector<Syllable> &femaleSecond();

struct District
{
    const char *sido;
    const char *areaCode; // telephone area code
    const char *gugun;
    int zipFrom;          // five-digit zip codes of the district start here
    std::vector<const char *> roads;
};
const std::vector<District> &districts();

const std::vector<const char *> &apartments();
const std::vector<const char *> &jobs();
const std::vector<const char *> &companies();
const std::vector<const char *> &positions();
const std::vector<const char *> &departments();
const std::vector<const char *> &hobbies();
const std::vector<const char *> &memos();
const std::vector<const char *> &mailDomains();

} // namespace Words
