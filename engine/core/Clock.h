#pragma once
// Calendar time. A DateTime is a wall-clock reading (local or UTC) with millisecond
// precision; the Clock reads the system clock or an injected source (tests, simulated
// days in autoplay).
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class DateTime {
public:
    DateTime() = default;  // 1 January 0001, 00:00
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    // Valid calendar date? (month 1..12, day within the month, year 1..9999)
    static bool IsValidDate(int year, int month, int day);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 = Sunday

    DateTime Date() const;  // midnight of the same day
    DateTime AddMilliseconds(int64_t ms) const { return FromMilliseconds(_ms + ms); }
    DateTime AddSeconds(double s) const { return AddMilliseconds(static_cast<int64_t>(s * 1000.0)); }
    DateTime AddDays(int days) const { return AddMilliseconds(static_cast<int64_t>(days) * 86400000LL); }

    // Milliseconds since 1 January 0001 on this reading's own wall clock.
    int64_t TotalMilliseconds() const { return _ms; }
    static DateTime FromMilliseconds(int64_t ms) {
        DateTime d;
        d._ms = ms;
        return d;
    }
    // Whole days from `from` to this date (both taken at their date part).
    int DaysSince(const DateTime& from) const;
    double SecondsSince(const DateTime& from) const { return (_ms - from._ms) / 1000.0; }

    // "yyyy-MM-dd HH:mm:ss"
    std::string ToString() const;

    auto operator<=>(const DateTime&) const = default;

private:
    int64_t _ms = 0;
};

class Clock {
public:
    static DateTime Now();     // local time
    static DateTime UtcNow();  // UTC
    // Milliseconds since the Unix epoch, UTC.
    static int64_t UnixMilliseconds();

    // Replaces the system clock: source returns Unix milliseconds (UTC); local time is UTC
    // plus offsetMinutes.
    static void SetSource(std::function<int64_t()> source, int offsetMinutes = 0);
    // A clock standing still at the given local time.
    static void SetFixedLocal(const DateTime& local, int offsetMinutes = 0);
    // Moves an injected or real clock forward (for simulated days).
    static void AddOffset(int64_t milliseconds);
    static void ResetSource();
};

}  // namespace engine
