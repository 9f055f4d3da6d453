/*
 * Reads and writes typed values in the shared preferences store, turns date-times into text and
 * back, and supplies a clock that can be replaced. DidAction writes the clock's time as text under
 * the action's name and ShouldDoAction parses it again, so the two text functions have to keep to
 * one format. Times are local wall-clock values without a zone, so a change of the device's zone
 * shifts the elapsed time.
 */
#include "game/app/BasePersistenceManager.h"

#include "engine/prefs/Preferences.h"

#include <cstdio>
#include <ctime>

namespace Orvendale {

namespace {

using namespace std::chrono;

// The static is created on first use, so it is ready however early a caller comes. Setting and
// resetting assign through the returned reference; an empty function means the system clock.
std::function<DateTime()>& NowSource()
{
    static std::function<DateTime()> source;
    return source;
}

DateTime SystemLocalNow()
{
    const system_clock::time_point now = system_clock::now();
    // The whole seconds go through the calendar conversion and the fraction is added back at the
    // end, so to_time_t has nothing to round.
    const auto wholeSeconds = floor<seconds>(now);
    const std::time_t t = system_clock::to_time_t(time_point_cast<system_clock::duration>(wholeSeconds));
    std::tm tm {};
    if (!::localtime_r(&t, &tm)) {
        // No zone information: fall back to the universal time rather than fail.
        return DateTime(duration_cast<microseconds>(now.time_since_epoch()));
    }
    // tm counts years from 1900 and months from 0: 124 and 2 become March 2024. The type
    // `std::chrono::day` is spelled out because the variable being declared hides its short name.
    const local_days day(year(tm.tm_year + 1900) / month(static_cast<unsigned>(tm.tm_mon + 1)) /
        std::chrono::day(static_cast<unsigned>(tm.tm_mday)));
    return time_point_cast<microseconds>(day) + hours(tm.tm_hour) + minutes(tm.tm_min) + seconds(tm.tm_sec) +
        duration_cast<microseconds>(now - wholeSeconds);
}

// Reads 1 to `maxDigits` decimal digits at `pos` (exactly `maxDigits` when `exact`).
bool ReadDigits(const std::string& text, std::size_t& pos, int maxDigits, bool exact, int& value)
{
    // Callers ask for four digits at most, so the value cannot overflow. `pos` stays behind the
    // digits read even on failure.
    value = 0;
    int digits = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return exact ? digits == maxDigits : digits > 0;
}

bool ReadChar(const std::string& text, std::size_t& pos, char c)
{
    // On a mismatch `pos` is left alone, which lets a caller test for an optional character.
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

void SkipSpaces(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

} // namespace

DateTime PersistenceAccess::LocalNow()
{
    return NowSource() ? NowSource()() : SystemLocalNow();
}

void PersistenceAccess::SetLocalNowSource(std::function<DateTime()> source) { NowSource() = std::move(source); }

void PersistenceAccess::ResetLocalNowSource() { NowSource() = nullptr; }

std::string PersistenceAccess::DateTimeToString(DateTime date)
{
    // floor goes to the earlier second and day also before 1970, so the time of day is never
    // negative: half a second before the epoch gives 12/31/1969 23:59:59.
    const auto whole = floor<seconds>(date);
    const auto day = floor<days>(whole);
    const year_month_day ymd(day);
    const hh_mm_ss<seconds> time(whole - day);
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
        static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(time.hours().count()),
        static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return text;
}

std::optional<DateTime> PersistenceAccess::DateTimeFromString(const std::string& text)
{
    std::size_t pos = 0;
    SkipSpaces(text, pos);
    int m = 0, d = 0, y = 0, hh = 0, mm = 0, ss = 0;
    if (!ReadDigits(text, pos, 2, false, m) || !ReadChar(text, pos, '/') || !ReadDigits(text, pos, 2, false, d) ||
        !ReadChar(text, pos, '/') || !ReadDigits(text, pos, 4, true, y)) {
        return std::nullopt;
    }
    // Tells a space from none: "3/7/2024" is midnight, while a fifth year digit leaves `pos` here
    // with text remaining and is refused.
    const std::size_t afterDate = pos;
    SkipSpaces(text, pos);
    if (pos < text.size()) {
        if (pos == afterDate) return std::nullopt; // the time must be set apart by a space
        if (!ReadDigits(text, pos, 2, false, hh) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, false, mm)) {
            return std::nullopt;
        }
        // Seconds may be left out together with their colon: "9:05" is read, "9:05:" is not.
        if (ReadChar(text, pos, ':') && !ReadDigits(text, pos, 2, false, ss)) return std::nullopt;
        SkipSpaces(text, pos);
        if (pos != text.size()) return std::nullopt;
    }
    // The digits are only checked for range here: "02/30/2024" reads well but is no calendar date,
    // and an hour of 99 gets this far too.
    const year_month_day ymd(year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d)));
    if (y < 1 || !ymd.ok() || hh > 23 || mm > 59 || ss > 59) return std::nullopt;
    return time_point_cast<microseconds>(local_days(ymd)) + hours(hh) + minutes(mm) + seconds(ss);
}

bool PersistenceAccess::ShouldDoAction(const std::string& action, double minimumGapInSeconds) const
{
    const std::optional<DateTime> last = GetDateTimeFromPreferences(action);
    if (!last) return true;
    const double elapsed = duration<double>(LocalNow() - *last).count();
    // The stored time has lost its fraction, so the gap can seem up to a second longer. Done at
    // 10:00:00.9 with a gap of 60, the action is due at 10:01:00.5, when 60.5 is measured.
    return elapsed < 0.0 || elapsed > minimumGapInSeconds;
}

void PersistenceAccess::DidAction(const std::string& action)
{
    SetPreferenceString(action, DateTimeToString(LocalNow()));
}

void PersistenceAccess::SetPreferenceInt(const std::string& key, int theValue)
{
    engine::Preferences& store = engine::Preferences::Instance();
    store.SetInt(key, theValue);
    store.Save();
}

void PersistenceAccess::SetPreferenceFloat(const std::string& key, float theValue)
{
    engine::Preferences& store = engine::Preferences::Instance();
    store.SetFloat(key, theValue);
    store.Save();
}

void PersistenceAccess::SetPreferenceString(const std::string& key, const std::string& text)
{
    engine::Preferences& store = engine::Preferences::Instance();
    store.SetString(key, text);
    store.Save();
}

bool PersistenceAccess::GetPreferenceBool(const std::string& key, bool defaultValue)
{
    // A stored number other than 1, such as 2, reads as false whatever the default.
    return engine::Preferences::Instance().GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PersistenceAccess::SetPreferenceBool(const std::string& key, bool theValue)
{
    SetPreferenceInt(key, theValue ? 1 : 0);
}

std::optional<DateTime> PersistenceAccess::GetDateTimeFromPreferences(const std::string& key)
{
    return DateTimeFromString(engine::Preferences::Instance().GetString(key, ""));
}

void PersistenceAccess::SetDateTimeToPreferences(const std::string& key, std::optional<DateTime> date)
{
    if (date) {
        SetPreferenceString(key, DateTimeToString(*date));
        return;
    }
    // Deleting does not go through the setters above, so this branch has to save by itself.
    engine::Preferences& store = engine::Preferences::Instance();
    store.DeleteKey(key);
    store.Save();
}

} // namespace Orvendale
