/*
 * Converts between calendar dates and milliseconds since 1 January 0001, and reads the time from
 * the system or an injected source. A DateTime holds only that count; its getters split it anew on
 * each call, with FloorDiv for whole days and CivilFromDays for year, month and day. Clock works
 * in Unix milliseconds and shifts them by UNIX_EPOCH_DAYS, and for Now by the local offset, onto
 * the DateTime scale. Source, offset and extra shift live in one ClockState, shared without a
 * lock.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days from 0001-01-01 to y-m-d (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, which puts the leap day last; January and February belong
    // to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 0001-01-01 the year is 0 after the shift, doy and doe are 306, and 306 - 719468 + 719162
    // gives day 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162;  // shift epoch 1970 -> 0001
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z -= 719162;  // back to days since 1970
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The divisions take out the leap days before dividing by 365. The last term matters on the
    // final day of a 400-year era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000
    // would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

constexpr int64_t MS_PER_DAY = 86400000LL;
constexpr int64_t UNIX_EPOCH_DAYS = 719162;  // days from 0001-01-01 to 1970-01-01

// Rounds down where plain division rounds towards zero, so the time of day stays positive before
// year 1: -1 ms is day -1 at 23:59:59.999, not day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

struct ClockState {
    std::function<int64_t()> source;
    int offsetMinutes = 0;
    bool injected = false;
    int64_t extra = 0;
};

ClockState& State() {
    static ClockState s;
    return s;
}

int64_t SystemUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Asks for the offset at the given instant, so daylight saving counts as it applies then, not as
// it applies today.
int SystemOffsetMinutes(int64_t unixMs) {
    std::time_t t = static_cast<std::time_t>(unixMs / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // Nothing is validated; the time parts are simply summed, so hour 24 lands on midnight of the
    // next day. IsValidDate is there for dates from outside.
    _ms = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * MS_PER_DAY +
          ((hour * 60LL + minute) * 60LL + second) * 1000LL + millisecond;
}

bool DateTime::IsValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int max = days[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= max;
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(FloorDiv(_ms, MS_PER_DAY), y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(FloorDiv(_ms, MS_PER_DAY), y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(FloorDiv(_ms, MS_PER_DAY), y, m, d);
    return d;
}
int DateTime::Hour() const { return static_cast<int>((_ms - FloorDiv(_ms, MS_PER_DAY) * MS_PER_DAY) / 3600000LL); }
int DateTime::Minute() const { return static_cast<int>((_ms - FloorDiv(_ms, MS_PER_DAY) * MS_PER_DAY) / 60000LL % 60); }
int DateTime::Second() const { return static_cast<int>((_ms - FloorDiv(_ms, MS_PER_DAY) * MS_PER_DAY) / 1000LL % 60); }
int DateTime::Millisecond() const { return static_cast<int>((_ms - FloorDiv(_ms, MS_PER_DAY) * MS_PER_DAY) % 1000); }
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    int64_t days = FloorDiv(_ms, MS_PER_DAY);
    // Day 0 gives 1, Monday. Adding 7 before the second remainder keeps earlier days in range: day
    // -2 gives -1, then 6, Saturday.
    return static_cast<int>(((days + 1) % 7 + 7) % 7);
}

DateTime DateTime::Date() const { return FromMilliseconds(FloorDiv(_ms, MS_PER_DAY) * MS_PER_DAY); }

int DateTime::DaysSince(const DateTime& from) const {
    // Counts midnights passed, not spans of 24 hours: from 23:59 to 00:01 the next day is 1.
    return static_cast<int>(FloorDiv(_ms, MS_PER_DAY) - FloorDiv(from._ms, MS_PER_DAY));
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
    return buf;
}

int64_t Clock::UnixMilliseconds() {
    ClockState& s = State();
    // An injected but empty source falls back to the system clock, and the extra shift applies to
    // either.
    return (s.injected && s.source ? s.source() : SystemUnixMs()) + s.extra;
}

DateTime Clock::UtcNow() { return DateTime::FromMilliseconds(UnixMilliseconds() + UNIX_EPOCH_DAYS * MS_PER_DAY); }

DateTime Clock::Now() {
    ClockState& s = State();
    int64_t unix = UnixMilliseconds();
    // The instant already includes the extra shift, so a simulated day gets the system offset of
    // that day.
    int offset = s.injected ? s.offsetMinutes : SystemOffsetMinutes(unix);
    return DateTime::FromMilliseconds(unix + UNIX_EPOCH_DAYS * MS_PER_DAY + offset * 60000LL);
}

void Clock::SetSource(std::function<int64_t()> source, int offsetMinutes) {
    ClockState& s = State();
    s.source = std::move(source);
    s.offsetMinutes = offsetMinutes;
    s.injected = true;
    // A new source starts without the shift gathered by earlier AddOffset calls.
    s.extra = 0;
}

void Clock::SetFixedLocal(const DateTime& local, int offsetMinutes) {
    // Takes off the offset that Now adds again: 12:00 local at 120 minutes is held as 10:00 UTC.
    int64_t unix = local.TotalMilliseconds() - UNIX_EPOCH_DAYS * MS_PER_DAY - offsetMinutes * 60000LL;
    SetSource([unix] { return unix; }, offsetMinutes);
}

void Clock::AddOffset(int64_t milliseconds) { State().extra += milliseconds; }

void Clock::ResetSource() { State() = ClockState{}; }

}  // namespace engine
