/*
 * Builds the fixed set of simulated callers. makeCaller turns plain C strings and two indexes into
 * a CallerInfo, storing each index next to the key it selects from CallerInfo's gender and mood
 * key tables. builtInCallers keeps its results in a function-local static vector that is built on
 * the first call and shared by every later one. Some callers appear more than once with another
 * topic, so a name does not identify one entry.
 */
#include "caller.h"

CallerInfo makeCaller(const char* name, const char* location, const char* topic, const char* notes,
                      unsigned genderidx, unsigned moodidx)
{
    CallerInfo c;
    // Free text is decoded as UTF-8. An empty literal, as for the callers with no location or
    // notes, gives an empty QString.
    c.name = QString::fromUtf8(name);
    c.location = QString::fromUtf8(location);
    c.topic = QString::fromUtf8(topic);
    c.notes = QString::fromUtf8(notes);
    // The index and the key it selects are stored together and must stay in step, so genderidx has
    // to lie inside genderKeys, which at() indexes directly.
    c.genderidx = genderidx;
    // Keys are decoded as Latin-1, unlike the free text above.
    c.gender = QString::fromLatin1(CallerInfo::genderKeys.at(genderidx));
    c.moodidx = moodidx;
    c.mood = QString::fromLatin1(CallerInfo::moodKeys.at(moodidx));
    return c;
}

// Because the vector is a local static, its initialization runs once and is thread-safe under
// C++11. The returned reference therefore stays valid for the rest of the program and always names
// the same list.
const std::vector<CallerInfo>& builtInCallers()
{
    // A morning call-in show in a mid-sized listening area.
    static const std::vector<CallerInfo> callers{
        makeCaller("Nora Lindqvist", "Eastgate", "Library opening hours", "regular, keep it short",
                   2, 1),
        makeCaller("Hector Ruiz", "Mill Creek", "Stadium parking fees", "", 1, 4),
        makeCaller("Priya Raman", "Northfield", "New bus routes", "commutes by bus daily", 2, 0),
        makeCaller("Gus Whitfield", "Harbor Point", "Fishing season dates", "", 1, 1),
        makeCaller("Ada Brennan", "Old Town", "Noise from the night market", "", 2, 4),
        makeCaller("Samuel Okoye", "Riverside", "Flooded underpass", "has photos", 1, 6),
        makeCaller("Lucy Tran", "", "Recipe from last week's show", "", 2, 1),
        makeCaller("Frank DeLuca", "West End", "Pothole on 5th Street", "third call this month", 1,
                   5),
        makeCaller("Marisol Vega", "Cedar Hills", "School lunch prices", "parent of two", 2, 2),
        makeCaller("Ivan Petrov", "Lakeside", "Ice on the reservoir", "", 1, 0),
        makeCaller("Beth Hargrove", "Sunnyvale Farms", "County fair volunteers", "", 2, 1),
        makeCaller("Tomasz Nowak", "Station Road", "Train delays", "angry about refunds", 1, 4),
        makeCaller("Keiko Sato", "Maple Heights", "Community garden plots", "", 2, 0),
        makeCaller("Darnell Brooks", "Southside", "Youth basketball league", "coach", 1, 1),
        makeCaller("Ruth Abernathy", "Pine Ridge", "Power outages", "elderly, speak slowly", 2, 3),
        makeCaller("Oscar Lindgren", "Airport Road", "Flight path noise", "", 1, 8),
        makeCaller("Fatima Haddad", "Central", "Street festival permits", "", 2, 0),
        makeCaller("Walt Kerrigan", "Bay View", "Ferry timetable", "", 1, 7),
        makeCaller("Joy Mbeki", "Hilltop", "Choir concert this weekend", "wants a plug", 2, 1),
        makeCaller("Carl Jensen", "", "Mayor's speech", "", 1, 9),
        makeCaller("Yolanda Price", "Greenway", "Recycling pickup changes", "", 2, 2),
        makeCaller("Miguel Santos", "Dockside", "Harbor jobs", "", 1, 0),
        makeCaller("Helen Fairbanks", "Willow Park", "Lost dog found", "has the dog with her", 2,
                   6),
        makeCaller("Rashid Karimi", "Northgate", "Taxi licences", "", 1, 4),
        // Regulars who phone again about something else, so that a demo
        // shows repeat callers.
        makeCaller("Frank DeLuca", "West End", "Transit levy", "fourth call this month", 1, 4),
        makeCaller("Nora Lindqvist", "Eastgate", "Transit levy", "regular", 2, 0),
        makeCaller("Priya Raman", "Northfield", "Bus shelter repairs", "", 2, 2),
        makeCaller("Dev Patel", "Columbus", "Transit levy vote date", "called earlier today", 1, 0),
        makeCaller("Hector Ruiz", "Mill Creek", "Stadium traffic", "", 1, 5),
    };
    return callers;
}
