#pragma once
// A calendar date and time as the saved documents keep it: a count of 100-nanosecond ticks
// since 0001-01-01T00:00:00 of the clock it was read from, plus which clock that was.
//
// Text form (ISO 8601): "2024-05-01T09:30:15.25+02:00". Up to seven digits of fractional
// seconds, trailing zeros dropped and no dot at all for whole seconds; a value from the local
// clock carries the local UTC offset, a UTC value ends in "Z", an unspecified one has no suffix.
// The unset value (tick 0, unspecified) reads "0001-01-01T00:00:00".
//
// Comparisons look at the ticks only (the wall-clock reading), like the game's date checks do.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DateTime {
public:
    enum class Kind : int { UNSPECIFIED = 0, UTC = 1, LOCAL = 2 };

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    int64_t ticks = 0;
    Kind kind = Kind::UNSPECIFIED;
    int offsetMinutes = 0;  // LOCAL only: the UTC offset in force when the value was read

    DateTime() = default;
    DateTime(int64_t ticksValue, Kind kindValue, int offset = 0)
        : ticks(ticksValue), kind(kindValue), offsetMinutes(kindValue == Kind::LOCAL ? offset : 0) {}

    // The device's local clock, with its current UTC offset.
    static DateTime Now();
    // A value from calendar parts; nullopt when a part is out of range.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, Kind kind = Kind::UNSPECIFIED, int offset = 0);

    std::string ToIso() const;
    // Accepts the text form above; more than seven fraction digits are cut, not rounded.
    static std::optional<DateTime> FromIso(std::string_view text);

    bool IsUnset() const { return ticks == 0 && kind == Kind::UNSPECIFIED; }

    int Year() const;
    int Month() const;
    int Day() const;
    // 0 for Sunday through 6 for Saturday.
    int DayOfWeek() const;
    // Midnight of the same day, same clock.
    DateTime Date() const { return DateTime(ticks - ticks % kTicksPerDay, kind, offsetMinutes); }
    DateTime AddDays(int days) const { return DateTime(ticks + days * kTicksPerDay, kind, offsetMinutes); }

    bool operator==(const DateTime& other) const { return ticks == other.ticks; }
    std::strong_ordering operator<=>(const DateTime& other) const { return ticks <=> other.ticks; }
};
