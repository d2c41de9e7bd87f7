/*
 * Converts between tick counts and calendar dates, and between ticks and ISO text. Day numbers
 * relative to 1970 are the middle step: parts become days and then ticks in FromParts, and CivilOf
 * takes the reverse path for ToIso and the calendar getters. FromIso only parses, and leaves range
 * checks of date and time to FromParts. Ticks hold the wall-clock reading throughout, so a UTC
 * offset is stored or printed beside them but never added to or subtracted from a parsed value.
 */
#include "core/DateTime.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int64_t kDaysFrom0001To1970 = 719'162;
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day falls at the very end of its year and no month
    // start depends on it.
    y -= m <= 2;
    // Division truncates toward zero, so the shift makes negative years round down: -1 gives era
    // -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days before each month, from March: April gives (153 + 2) / 5 = 31, May (306 + 2) / 5 = 61.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections remove leap days before dividing. On an era's last day, 146096, they give
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last one it would be 400, a year too far.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Civil{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / DateTime::kTicksPerDay - kDaysFrom0001To1970); }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads exactly `count` decimal digits at `pos`.
bool Digits(std::string_view text, size_t& pos, size_t count, int& out) {
    // On failure neither `pos` nor `out` changes.
    if (pos + count > text.size()) return false;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

DateTime DateTime::Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const int64_t offsetSeconds = local.tm_gmtoff;
    // Adding the offset turns UTC seconds into the local wall-clock reading that the ticks must
    // hold.
    const int64_t wallSeconds = static_cast<int64_t>(now.tv_sec) + offsetSeconds;
    const int64_t ticks = (wallSeconds + kDaysFrom0001To1970 * 86'400) * kTicksPerSecond + now.tv_nsec / 100;
    return DateTime(ticks, Kind::LOCAL, static_cast<int>(offsetSeconds / 60));
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            Kind kind, int offset) {
    // The month is checked before DaysInMonth runs, because it indexes a twelve-entry table with
    // it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                         kDaysFrom0001To1970;
    const int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second;
    return DateTime(seconds * kTicksPerSecond, kind, offset);
}

std::string DateTime::ToIso() const {
    // Clamping keeps the year within four digits and the remainders below non-negative; the object
    // itself is unchanged.
    const int64_t clamped = ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks);
    const Civil c = CivilOf(clamped);
    const int64_t inDay = clamped % kTicksPerDay;
    const auto secondsOfDay = static_cast<int>(inDay / kTicksPerSecond);
    const auto fraction = static_cast<int>(inDay % kTicksPerSecond);

    char buffer[48];
    int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day,
                               secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
    std::string text(buffer, static_cast<size_t>(length));
    if (fraction != 0) {
        // Padding to seven digits keeps leading zeros: 2'500'000 ticks print as ".25", 5 ticks as
        // ".0000005". A non-zero fraction guarantees that the trimming stops.
        length = std::snprintf(buffer, sizeof buffer, "%07d", fraction);
        std::string digits(buffer, static_cast<size_t>(length));
        while (digits.back() == '0') digits.pop_back();
        text += '.';
        text += digits;
    }
    if (kind == Kind::UTC) {
        text += 'Z';
    } else if (kind == Kind::LOCAL) {
        // The sign is written separately, so -30 minutes gives "-00:30" and -210 gives "-03:30".
        const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        length = std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60,
                               magnitude % 60);
        text.append(buffer, static_cast<size_t>(length));
    }
    return text;
}

std::optional<DateTime> DateTime::FromIso(std::string_view text) {
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, day) || !Expect(text, pos, 'T') ||
        !Digits(text, pos, 2, hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !Digits(text, pos, 2, second)) {
        return std::nullopt;
    }
    int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        size_t count = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (count < 7) fraction = fraction * 10 + (text[pos] - '0');
            ++count;
            ++pos;
        }
        if (count == 0) return std::nullopt;
        // Scales short fractions up to ticks: ".25" reads as 25, then five more zeros make
        // 2'500'000.
        for (size_t i = count; i < 7; ++i) fraction *= 10;
    }
    Kind kind = Kind::UNSPECIFIED;
    int offset = 0;
    if (pos < text.size()) {
        if (text[pos] == 'Z') {
            kind = Kind::UTC;
            ++pos;
        } else if (text[pos] == '+' || text[pos] == '-') {
            const bool negative = text[pos] == '-';
            ++pos;
            int offsetHours = 0, offsetMins = 0;
            if (!Digits(text, pos, 2, offsetHours) || !Expect(text, pos, ':') || !Digits(text, pos, 2, offsetMins) ||
                offsetHours > 14 || offsetMins > 59) {
                return std::nullopt;
            }
            kind = Kind::LOCAL;
            offset = (negative ? -1 : 1) * (offsetHours * 60 + offsetMins);
        }
    }
    // Leftover text, such as anything after "Z", rejects the whole value.
    if (pos != text.size()) return std::nullopt;
    auto value = FromParts(year, month, day, hour, minute, second, kind, offset);
    // The fraction stays below one second, so adding it cannot carry into the checked parts.
    if (value) value->ticks += fraction;
    return value;
}

int DateTime::Year() const { return CivilOf(ticks).year; }
int DateTime::Month() const { return CivilOf(ticks).month; }
int DateTime::Day() const { return CivilOf(ticks).day; }
// Day 0, 0001-01-01, is a Monday, hence the + 1.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks / kTicksPerDay + 1) % 7); }
