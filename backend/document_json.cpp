/*
 * Converts document maps to and from the stored JSON text. Writer walks a Map depth-first and
 * appends to its `out` string; for new data only, it refuses what the stored form cannot hold. It
 * marks typed values and escapes keys that start with "$", so the two can be told apart on
 * reading. Reader parses the text by recursive descent into Values built in place, turns the two
 * typed one-key maps back into timestamps and geo points, and, when given a Shape, sizes each map
 * from the document read before. Both use textEnd() to skip plain text in wide blocks, and
 * decodeRow() turns a reader failure into an empty result that is reported once per path.
 */
#include "backend/document_json.h"

#include "backend/store_error.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemora::backend {
namespace {

// Nesting limit shared by the encoder and the decoder: the top map is at depth 0 and its values at
// 1, and a value deeper than 64 is refused when writing and fails when reading.
constexpr int maxDepth = 64;
constexpr std::string_view timestampKey = "$timestamp";
constexpr std::string_view geoPointKey = "$geopoint";

[[noreturn]] void unsupported(const std::string &what) {
    throw StoreError(StoreError::Code::InvalidArgument, "unsupported value: " + what);
}

// Walks one encoded character at a time: the lead byte gives the count of continuation bytes that
// must follow, each of the form 10xxxxxx. Lead bytes C0 and C1, bytes above F4 and a sequence cut
// off by the end of the text are refused.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // For example 0xC3 >> 5 is 0x6, so one continuation byte follows; a stray continuation
        // byte such as 0x80 matches no form and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (c >= 0xC0 && c < 0xC2) || c > 0xF4 || i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// The high bit of each zero byte of `word`, and no other bit.
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
    // For each byte, (b & 0x7F) + 0x7F sets the high bit when any low bit is set, and it never
    // carries into the next byte. OR-ing in the byte itself and the low bits, then inverting,
    // leaves the high bit only where all eight bits were zero.
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
    return ~(((word & low7) + low7) | word | low7);
}

// The position of the first quote or backslash at or after `from`, or the size: sixteen or eight bytes
// at a time, as texts make up most of a stored document.
std::size_t textEnd(std::string_view s, std::size_t from) {
#if defined(__SSE2__)
    // Sixteen bytes are compared against both characters at once; movemask packs the high bit of
    // lane k into bit k of an int, so its lowest set bit is the first match.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; from + 16 <= s.size(); from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s.data() + from));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        if (found)
            return from + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
    }
#endif
    // Eight bytes as one word: XOR with the character repeated in every byte turns exactly the
    // matching bytes into zeros.
    constexpr std::uint64_t ones = 0x0101010101010101;
    for (; from + 8 <= s.size(); from += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + from, 8);
        const std::uint64_t found = zeroBytes(word ^ (ones * '"')) | zeroBytes(word ^ (ones * '\\'));
        // In memory order the first byte is the lowest on a little-endian machine and the highest
        // on a big-endian one. A match in byte k has its flag at bit 8k+7 from the low end, or 8k
        // from the high end, so dividing by 8 gives k either way.
        if (found)
            return from + (std::endian::native == std::endian::little ? std::countr_zero(found)
                                                                      : std::countl_zero(found)) /
                              8;
    }
    // The remaining bytes, fewer than eight, are checked one at a time; with no match the result
    // is the size.
    while (from < s.size() && s[from] != '"' && s[from] != '\\')
        ++from;
    return from;
}

// Encodes into the public `out` string: value() sends each variant alternative to a write()
// overload through std::visit, and map() is the entry point for a whole document. `_refuses` holds
// the checks that apply only to new data.
class Writer {
public:
    Writer(DocumentJson::Doubles doubles, DocumentJson::Origin origin)
        : _doubles(doubles)
        , _refuses(origin == DocumentJson::Origin::New) {}

    std::string out;

    // Checked before descending, so a value at depth 65 throws before any of it is appended.
    void value(const Value &v, int depth) {
        if (depth > maxDepth)
            unsupported("nested deeper than " + std::to_string(maxDepth) + " levels");
        std::visit([&](const auto &x) { write(x, depth); }, v.storage());
    }
    void map(const Map &m, int depth) {
        out += '{';
        bool first = true;
        for (const auto &[key, item] : m) {
            // Empty keys, and invalid UTF-8 in text(), are refused only for new data; data read
            // back from storage is written as it was read.
            if (key.empty() && _refuses)
                unsupported("a map key is empty");
            if (!first)
                out += ',';
            first = false;
            // Keys that start with "$" get one more in front: a user key "$timestamp" is written
            // "$$timestamp", which Reader::object() neither takes for a typed value nor leaves
            // doubled. An empty key never gets the prefix.
            text(!key.empty() && key.front() == '$' ? "$" + key : key);
            out += ':';
            value(item, depth + 1);
        }
        out += '}';
    }

private:
    void write(std::nullptr_t, int) { out += "null"; }
    void write(bool b, int) { out += b ? "true" : "false"; }
    void write(std::int64_t i, int) { out += std::to_string(i); }
    void write(double d, int) { real(d); }
    void write(const std::string &s, int) { text(s); }
    // The range check applies to new data only; the bounds are the same ones Reader::timestampOf()
    // demands when reading.
    void write(const Timestamp &t, int) {
        if (_refuses && (t.nanos < 0 || t.nanos > 999'999'999))
            unsupported("timestamp nanoseconds out of range");
        // Written without spaces and in this key order, which is the exact spelling
        // Reader::typed() reads without building maps.
        out += "{\"$timestamp\":{\"seconds\":" + std::to_string(t.seconds) +
               ",\"nanos\":" + std::to_string(t.nanos) + "}}";
    }
    // Written as a negated range test so that a NaN coordinate, for which every comparison is
    // false, is refused too.
    void write(const GeoPoint &g, int) {
        if (_refuses && !(g.latitude >= -90 && g.latitude <= 90 && g.longitude >= -180 && g.longitude <= 180))
            unsupported("geo point out of range");
        out += "{\"$geopoint\":{\"latitude\":";
        real(g.latitude);
        out += ",\"longitude\":";
        real(g.longitude);
        out += "}}";
    }
    void write(const List &l, int depth) {
        out += '[';
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (i)
                out += ',';
            value(l[i], depth + 1);
        }
        out += ']';
    }
    void write(const Map &m, int depth) { map(m, depth); }
    // Write-only values throw for both origins, as DocumentPatch replaces them with plain values
    // before anything is encoded.
    void write(const ServerTimestamp &, int) {
        unsupported("a server timestamp where it cannot be resolved");
    }
    void write(const Increment &, int) { unsupported("an increment where it cannot be resolved"); }
    void write(const FieldDelete &, int) { unsupported("a field delete outside an update's top level"); }

    // Refused for both origins, as JSON has no spelling for infinities or NaN.
    void real(double d) {
        if (!std::isfinite(d))
            unsupported("a double that is not finite");
        // The plain form of the largest and smallest doubles runs to some 330 digits.
        char buffer[400];
        const auto end = _doubles == DocumentJson::Doubles::Plain
                             ? std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed).ptr
                             : std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
        const std::string_view digits(buffer, end - buffer);
        out += digits;
        // Digits with neither a point nor an exponent would read back as an integer, so ".0" is
        // added: 5.0 comes out of to_chars as "5" and is stored as "5.0", while "1e+18" and "0.5"
        // are kept as they are.
        if (digits.find_first_of(".e") == std::string_view::npos)
            out += ".0";
    }

    DocumentJson::Doubles _doubles;
    bool _refuses;
    void text(std::string_view s) {
        if (_refuses && !validUtf8(s))
            unsupported("text that is not UTF-8");
        out += '"';
        for (const char c : s) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += c;
                }
            }
        }
        out += '"';
    }
};

// Reads stored text straight into the values of a document: each map entry and list item is made in
// place and then filled, rather than built apart and moved up level by level.
class Reader {
public:
    // `json` is only viewed, so it must outlive the reader and any key view it hands out; `shape`
    // may be null.
    Reader(std::string_view json, DocumentJson::Shape *shape)
        : _s(json)
        , _shape(shape) {}

    Map document() {
        skipSpace();
        // Only an object can start a document; anything else fails before any parsing.
        if (peek() != '{')
            fail();
        Value read;
        value(read, 0);
        skipSpace();
        Map *map = read.getIf<Map>();
        if (_i != _s.size() || !map) // a timestamp or geo point alone is not a document
            fail();
        return std::move(*map);
    }

private:
    [[noreturn]] void fail() const {
        throw StoreError(StoreError::Code::DataLoss,
                         "stored document is not readable JSON (at byte " + std::to_string(_i) + ")");
    }
    // The end of the text reads as '\0', which matches no character a caller looks for, so a
    // truncated document fails or stops at the next check.
    char peek() const { return _i < _s.size() ? _s[_i] : '\0'; }
    void skipSpace() {
        // The encoder writes no space: the first comparison settles the usual case.
        while (_i < _s.size() && static_cast<unsigned char>(_s[_i]) <= ' ' &&
               (_s[_i] == ' ' || _s[_i] == '\n' || _s[_i] == '\t' || _s[_i] == '\r'))
            ++_i;
    }
    void expect(char c) {
        if (peek() != c) { // the encoder's text, without spaces, is settled here
            skipSpace();
            if (peek() != c)
                fail();
        }
        ++_i;
    }
    // Consumes `word` only when the text continues with it; on a mismatch the position stays where
    // it was.
    bool literal(std::string_view word) {
        if (!_s.substr(_i).starts_with(word))
            return false;
        _i += word.size();
        return true;
    }

    // Each branch fills `out` by emplacing the alternative first and then reading into it, so
    // nested lists and strings are never copied up a level.
    void value(Value &out, int depth) {
        if (depth > maxDepth)
            fail();
        skipSpace();
        switch (peek()) {
        case '{':
            return object(out, depth);
        case '[':
            return list(out.storage().emplace<List>(), depth);
        case '"':
            return text(out.storage().emplace<std::string>());
        case 't':
            if (!literal("true"))
                fail();
            out.storage().emplace<bool>(true);
            return;
        case 'f':
            if (!literal("false"))
                fail();
            out.storage().emplace<bool>(false);
            return;
        case 'n':
            if (!literal("null"))
                fail();
            out.storage().emplace<std::nullptr_t>();
            return;
        default:
            // Anything else is read as a number. A character that starts no number, such as 'x',
            // leaves number() with an empty token, which fails.
            return number(out);
        }
    }

    // Entered at the '['. A comma must be followed by another value, so "[1,]" fails when the ']'
    // is read as a number.
    void list(List &list, int depth) {
        ++_i;
        skipSpace();
        if (peek() == ']') {
            ++_i;
            return;
        }
        while (true) {
            value(list.emplace_back(), depth + 1);
            skipSpace();
            if (peek() == ',') {
                ++_i;
                continue;
            }
            expect(']');
            return;
        }
    }

    // Entered at the '{'. The typed fast path is tried first; otherwise the map takes the next
    // place in the shape. Places are numbered in the order maps open, so a map comes before the
    // maps inside it.
    void object(Value &out, int depth) {
        ++_i;
        if (typed(out))
            return;
        Map &map = out.storage().emplace<Map>();
        const std::size_t place = _maps++;
        // Room is reserved only from a shape entry that a previous document set; a place beyond
        // the shape gets no reservation.
        if (_shape && place < _shape->size())
            map.reserve((*_shape)[place]);
        skipSpace();
        if (peek() == '}') {
            ++_i;
            // Even an empty map records its size, so the shape keeps an entry for its place.
            remember(place, map);
            return;
        }
        // Only keys spelled "$timestamp" or "$geopoint" make a typed value: an escaped user key such as
        // "$$timestamp" reads as "$timestamp" and stays a map.
        bool typedKeys = true;
        while (true) {
            skipSpace();
            if (peek() != '"')
                fail();
            // `name` may view `_scratch`, which the next key() call overwrites. append() copies it
            // into the map before value() reads any nested map.
            std::string_view name = key();
            // Judged on the raw key, before a "$$" is cut down to "$".
            typedKeys = typedKeys && (name == timestampKey || name == geoPointKey);
            // Undoes the writer's extra "$": "$$x" reads as "$x", and "$$$x" as "$$x".
            if (name.starts_with("$$"))
                name.remove_prefix(1);
            expect(':');
            // Ordered once all are read: this program writes keys in order, another program may not.
            Value &item =
                map.append(std::piecewise_construct, std::forward_as_tuple(name), std::tuple<>()).second;
            value(item, depth + 1);
            // The encoder puts the comma directly after a value, so spaces are skipped only when a
            // comma is not the next character.
            if (peek() != ',')
                skipSpace();
            if (peek() == ',') {
                ++_i;
                continue;
            }
            expect('}');
            break;
        }
        map.order();
        remember(place, map);
        // Converted only when every key was one of the two typed names. typedFrom() then also
        // needs exactly one entry with the expected inner fields, or the map stays as read. The
        // shape has recorded this map's place either way.
        if (!typedKeys)
            return;
        if (std::optional<Value> converted = typedFrom(map))
            out = std::move(*converted);
    }

    // A map's size is recorded when it closes, after the maps inside it, which have higher places.
    // The resize can therefore pad with zeros that the enclosing maps overwrite when they close.
    void remember(std::size_t place, const Map &map) {
        if (!_shape)
            return;
        if (place >= _shape->size())
            _shape->resize(place + 1);
        (*_shape)[place] = static_cast<std::uint32_t>(map.size());
    }

    // A timestamp or geo point spelled exactly as the encoder writes it, read without making its maps.
    // Any other spelling is left for object() to read as a map, and typedFrom() converts it just the same.
    bool typed(Value &out) {
        if (peek() != '"' || _i + 1 >= _s.size() || _s[_i + 1] != '$') // most maps stop here
            return false;
        const std::size_t start = _i;
        Value first, second;
        std::optional<Value> read;
        // The letter after the "$" tells which of the two it can be.
        const char kind = _i + 2 < _s.size() ? _s[_i + 2] : '\0';
        // For {"$timestamp":{"seconds":5,"nanos":0}}, entered just past the outer '{', this
        // consumes in turn the head, the 5, the middle, the 0 and the "}}" that closes both maps.
        if (kind == 't' && spelled(R"("$timestamp":{"seconds":)", R"(,"nanos":)", first, second))
            read = timestampOf(&first, &second);
        else if (kind == 'g' && spelled(R"("$geopoint":{"latitude":)", R"(,"longitude":)", first, second))
            read = geoPointOf(&first, &second);
        // spelled() restores the position itself, but a match whose numbers timestampOf() or
        // geoPointOf() refuse, such as nanos of 1000000000, leaves it past the value. Rewinding to
        // `start` lets object() read the same text as a map.
        if (!read) {
            _i = start;
            return false;
        }
        out = std::move(*read);
        return true;
    }
    // `head` FIRST `middle` SECOND "}}", with two numbers; leaves the position as it was when not.
    bool spelled(std::string_view head, std::string_view middle, Value &first, Value &second) {
        // Each step advances only on success, so the first failing step stops the chain and the
        // start position is restored.
        const std::size_t start = _i;
        if (literal(head) && spelledNumber(first) && literal(middle) && spelledNumber(second) &&
            literal("}}"))
            return true;
        _i = start;
        return false;
    }
    // Only a minus or a digit starts a number here, so a value of another type leaves the spelling
    // unmatched instead of failing. A malformed number after such a start still fails in number().
    bool spelledNumber(Value &out) {
        const char c = peek();
        if (c != '-' && (c < '0' || c > '9'))
            return false;
        number(out);
        return true;
    }

    // The one-key maps that stand for timestamps and geo points.
    static std::optional<Value> typedFrom(const Map &map) {
        // Needs exactly one entry whose value is a map; fields other than the two looked up are
        // not checked.
        if (map.size() != 1)
            return std::nullopt;
        const auto &[key, inner] = *map.begin();
        const Map *fields = inner.getIf<Map>();
        if (!fields)
            return std::nullopt;
        auto field = [&](const char *name) -> const Value * {
            const auto it = fields->find(name);
            return it == fields->end() ? nullptr : &it->second;
        };
        if (key == timestampKey)
            return timestampOf(field("seconds"), field("nanos"));
        if (key == geoPointKey)
            return geoPointOf(field("latitude"), field("longitude"));
        return std::nullopt;
    }
    // Both parts must be integers: "seconds":5.0 reads as a double, so the map is kept as a map.
    static std::optional<Value> timestampOf(const Value *seconds, const Value *nanos) {
        if (!seconds || !nanos || !seconds->is<std::int64_t>() || !nanos->is<std::int64_t>())
            return std::nullopt;
        // Nanos outside 0..999999999 also leave the value a map.
        const std::int64_t nanoseconds = nanos->get<std::int64_t>();
        if (nanoseconds < 0 || nanoseconds > 999'999'999)
            return std::nullopt;
        return Timestamp{seconds->get<std::int64_t>(), static_cast<std::int32_t>(nanoseconds)};
    }
    // Coordinates may be integers or doubles, so an integer latitude of 45 becomes 45.0; no range
    // is checked when reading.
    static std::optional<Value> geoPointOf(const Value *latitude, const Value *longitude) {
        auto asDouble = [](const Value *v) -> std::optional<double> {
            if (v && v->is<double>())
                return v->get<double>();
            if (v && v->is<std::int64_t>())
                return static_cast<double>(v->get<std::int64_t>());
            return std::nullopt;
        };
        const auto lat = asDouble(latitude);
        const auto lng = asDouble(longitude);
        if (lat && lng)
            return GeoPoint{*lat, *lng};
        return std::nullopt;
    }

    // Collects the run of sign, digit, point and exponent characters. A run with no point or
    // exponent is tried as an int64 first; when it does not fit, as with 9223372036854775808, it
    // is read as a double instead.
    void number(Value &out) {
        if (shortInteger(out))
            return;
        const std::size_t start = _i;
        bool real = false;
        while (_i < _s.size()) {
            const char c = _s[_i];
            if (c == '.' || c == 'e' || c == 'E')
                real = true;
            else if (!(c == '-' || c == '+' || (c >= '0' && c <= '9')))
                break;
            ++_i;
        }
        const char *first = _s.data() + start;
        const char *last = _s.data() + _i;
        if (first == last)
            fail();
        if (!real) {
            std::int64_t i = 0;
            const auto result = std::from_chars(first, last, i);
            // Integer parsing must take the whole run; a failure or a partial read falls through
            // to the double parse instead of failing.
            if (result.ec == std::errc() && result.ptr == last) {
                out.storage().emplace<std::int64_t>(i);
                return;
            }
        }
        double d = 0;
        const auto result = std::from_chars(first, last, d);
        if (result.ptr != last || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
            fail();
        // A number no double holds (1e400, as another program may write) is no number: a null, rather
        // than a value made up for it.
        if (result.ec == std::errc::result_out_of_range)
            out.storage().emplace<std::nullptr_t>();
        else
            out.storage().emplace<double>(d);
    }

    // Most numbers stored are integers of a few digits: read in one pass, where up to 18 digits cannot
    // overflow. Anything else is left for number() (and reads the same there).
    bool shortInteger(Value &out) {
        // Up to 18 digits stay below 10^18, well inside int64, so neither the sum nor the negation
        // can overflow. Example: "-123," gives -123 and leaves the position at the comma.
        std::size_t at = _i;
        const bool negative = at < _s.size() && _s[at] == '-';
        at += negative;
        std::uint64_t magnitude = 0;
        const std::size_t digits = at;
        // The loop stops at 19 digits, so a longer run is seen as too long instead of overflowing
        // `magnitude`.
        while (at < _s.size() && at - digits < 19 && _s[at] >= '0' && _s[at] <= '9')
            magnitude = magnitude * 10 + static_cast<unsigned>(_s[at++] - '0');
        if (at == digits || at - digits > 18)
            return false;
        // A following point, exponent, sign or digit means the token is longer than this pass
        // handles, as with "12.5" or "12e3", and number() then reads it whole.
        if (at < _s.size()) {
            const char c = _s[at];
            if (c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+' || (c >= '0' && c <= '9'))
                return false;
        }
        const auto value = static_cast<std::int64_t>(magnitude);
        out.storage().emplace<std::int64_t>(negative ? -value : value);
        _i = at;
        return true;
    }

    // A map key: a view of the stored text when it holds no escapes, else of its decoded copy (valid
    // until the next key).
    std::string_view key() {
        // Fast path: when the first quote or backslash is a quote, the key holds no escape and is
        // returned as a view into the text.
        const std::size_t start = _i + 1;
        const std::size_t end = textEnd(_s, start);
        if (end < _s.size() && _s[end] == '"') {
            _i = end + 1;
            return _s.substr(start, end - start);
        }
        // A backslash came first. `_i` is still at the opening quote, so text() decodes the whole
        // key from its start.
        _scratch.clear();
        text(_scratch);
        return _scratch;
    }

    // Appends the text that starts at the current quote to `out`.
    void text(std::string &out) {
        // Entered at the opening quote. Each pass copies the run up to the next quote or
        // backslash, then ends at a quote or decodes one escape.
        ++_i;
        while (true) {
            // Runs without escapes are copied whole.
            const std::size_t run = textEnd(_s, _i);
            // There is no closing quote before the end of the text.
            if (run == _s.size())
                fail();
            out.append(_s.data() + _i, run - _i);
            _i = run + 1;
            if (_s[run] == '"')
                return;
            // A backslash as the last byte has no escape character after it.
            if (_i >= _s.size())
                fail();
            const char e = _s[_i++];
            switch (e) {
            case '"':
            case '\\':
            // JSON allows an escaped '/'; the encoder never writes one, but another program may.
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                codePoint(out);
                break;
            default:
                fail();
            }
        }
    }

    unsigned hex4() {
        // All four hex digits must be present and read: "00e9" gives 0xE9, while "00g9" stops
        // early and fails.
        if (_i + 4 > _s.size())
            fail();
        unsigned v = 0;
        const auto result = std::from_chars(_s.data() + _i, _s.data() + _i + 4, v, 16);
        if (result.ptr != _s.data() + _i + 4)
            fail();
        _i += 4;
        return v;
    }

    void codePoint(std::string &out) {
        unsigned cp = hex4();
        if (cp >= 0xD800 && cp < 0xDC00 && _s.substr(_i, 2) == "\\u") {
            _i += 2;
            const unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF)
                fail();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        // The code point becomes UTF-8 in one to four bytes according to its range, and the top
        // bits of the lead byte give the count. For example, 0xE9 becomes 0xC3 0xA9.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::string_view _s;
    DocumentJson::Shape *_shape;
    std::size_t _maps = 0; // opened so far: the place of the next one in the shape
    std::size_t _i = 0;
    // Holds the decoded text of an escaped key; each such key reuses it, keeping its buffer.
    std::string _scratch;
};

} // namespace

// The whole document is a map at depth 0, and `out` is moved out of the writer.
std::string DocumentJson::encode(const Map &data, Doubles doubles, Origin origin) {
    Writer writer(doubles, origin);
    writer.map(data, 0);
    return std::move(writer.out);
}

// Runs the encoder with the new-data checks and the shortest doubles and discards the text; only a
// throw matters.
void DocumentJson::check(const Map &data) {
    Writer(Doubles::Shortest, Origin::New).map(data, 0);
}

Map DocumentJson::decodeMap(std::string_view json, Shape *shape) {
    return Reader(json, shape).document();
}

// Catches StoreError, the type every Reader::fail() throws; any other exception propagates.
std::optional<Map> DocumentJson::decodeRow(const std::string &path, std::string_view json, Shape *shape) {
    try {
        return decodeMap(json, shape);
    } catch (const StoreError &error) {
        // Once for each document: a live query reads its rows again at every change.
        static std::mutex guard;
        static std::unordered_set<std::string> told;
        const std::lock_guard lock(guard);
        // The set is emptied at 1024 paths to bound its memory; after that, a path already
        // reported may be reported again.
        if (told.size() >= 1024)
            told.clear();
        if (told.insert(path).second)
            std::cerr << "vemora: skipped the unreadable document " << path << ": " << error.what() << '\n';
        return std::nullopt;
    }
}

} // namespace vemora::backend
