#pragma once

#include <string>
#include <vector>

// What the unit knows about one caller: the fields of an "ancillary_data"
// message. The keys and indexes follow the caller editor's lists.
struct Caller
{
    std::string name, location, topic, notes;
    std::string gender = "unknown";
    unsigned genderidx = 0;
    std::string mood = "neutral";
    unsigned moodidx = 0;

    bool operator==(const Caller& other) const;
    bool operator!=(const Caller& other) const { return !(*this == other); }
};

// A caller with the gender and mood keys of the given indexes.
Caller makeCaller(const char* name, const char* location, const char* topic, const char* notes,
                  unsigned genderidx, unsigned moodidx);

// Gender keys by index (unknown, male, female) and the ten mood keys.
const std::vector<std::string>& genderKeys();
const std::vector<std::string>& moodKeys();

// Listeners the automatic screener draws from in the busy scenario.
const std::vector<Caller>& builtInCallers();
