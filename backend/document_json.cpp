#include "backend/document_json.h"

#include "backend/store_error.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace vemora::backend {
namespace {

constexpr int maxDepth = 64;
constexpr std::string_view timestampKey = "$timestamp";
constexpr std::string_view geoPointKey = "$geopoint";

[[noreturn]] void unsupported(const std::string &what) {
    throw StoreError(StoreError::Code::InvalidArgument, "unsupported value: " + what);
}

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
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

class Writer {
public:
    std::string out;

    void value(const Value &v, int depth) {
        if (depth > maxDepth)
            unsupported("nested deeper than " + std::to_string(maxDepth) + " levels");
        std::visit([&](const auto &x) { write(x, depth); }, v.storage());
    }
    void map(const Map &m, int depth) {
        out += '{';
        bool first = true;
        for (const auto &[key, item] : m) {
            if (key.empty())
                unsupported("a map key is empty");
            if (!first)
                out += ',';
            first = false;
            text(key.front() == '$' ? "$" + key : key);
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
    void write(const Timestamp &t, int) {
        if (t.nanos < 0 || t.nanos > 999'999'999)
            unsupported("timestamp nanoseconds out of range");
        out += "{\"$timestamp\":{\"seconds\":" + std::to_string(t.seconds) +
               ",\"nanos\":" + std::to_string(t.nanos) + "}}";
    }
    void write(const GeoPoint &g, int) {
        if (!(g.latitude >= -90 && g.latitude <= 90 && g.longitude >= -180 && g.longitude <= 180))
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
    void write(const ServerTimestamp &, int) {
        unsupported("a server timestamp where it cannot be resolved");
    }
    void write(const Increment &, int) { unsupported("an increment where it cannot be resolved"); }
    void write(const FieldDelete &, int) { unsupported("a field delete outside an update's top level"); }

    void real(double d) {
        if (!std::isfinite(d))
            unsupported("a double that is not finite");
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
        const std::string_view digits(buffer, end - buffer);
        out += digits;
        if (digits.find_first_of(".e") == std::string_view::npos)
            out += ".0";
    }
    void text(std::string_view s) {
        if (!validUtf8(s))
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

class Reader {
public:
    explicit Reader(std::string_view json)
        : _s(json) {}

    Map document() {
        skipSpace();
        if (peek() != '{')
            fail();
        Value v = value(0);
        skipSpace();
        if (_i != _s.size())
            fail();
        return std::move(v.get<Map>());
    }

private:
    [[noreturn]] void fail() const {
        throw StoreError(StoreError::Code::DataLoss,
                         "stored document is not readable JSON (at byte " + std::to_string(_i) + ")");
    }
    char peek() const { return _i < _s.size() ? _s[_i] : '\0'; }
    void skipSpace() {
        while (_i < _s.size() && (_s[_i] == ' ' || _s[_i] == '\n' || _s[_i] == '\t' || _s[_i] == '\r'))
            ++_i;
    }
    void expect(char c) {
        skipSpace();
        if (peek() != c)
            fail();
        ++_i;
    }
    bool literal(std::string_view word) {
        if (_s.substr(_i, word.size()) != word)
            return false;
        _i += word.size();
        return true;
    }

    Value value(int depth) {
        if (depth > maxDepth)
            fail();
        skipSpace();
        switch (peek()) {
        case '{':
            return object(depth);
        case '[': {
            ++_i;
            List list;
            skipSpace();
            if (peek() == ']') {
                ++_i;
                return list;
            }
            while (true) {
                list.push_back(value(depth + 1));
                skipSpace();
                if (peek() == ',') {
                    ++_i;
                    continue;
                }
                expect(']');
                return list;
            }
        }
        case '"':
            return string();
        case 't':
            if (literal("true"))
                return true;
            fail();
        case 'f':
            if (literal("false"))
                return false;
            fail();
        case 'n':
            if (literal("null"))
                return nullptr;
            fail();
        default:
            return number();
        }
    }

    Value object(int depth) {
        ++_i;
        Map map;
        skipSpace();
        if (peek() == '}') {
            ++_i;
            return map;
        }
        while (true) {
            skipSpace();
            if (peek() != '"')
                fail();
            std::string key = string();
            expect(':');
            Value item = value(depth + 1);
            if (key.size() > 1 && key[0] == '$' && key[1] == '$')
                key.erase(0, 1);
            // Keys are stored in order, so each one goes at the end; a repeated key keeps the last value.
            if (map.empty() || map.rbegin()->first < key)
                map.emplace_hint(map.end(), std::move(key), std::move(item));
            else
                map.insert_or_assign(std::move(key), std::move(item));
            skipSpace();
            if (peek() == ',') {
                ++_i;
                continue;
            }
            expect('}');
            break;
        }
        return special(std::move(map));
    }

    // The one-key maps that stand for timestamps and geo points (escaped user keys never start with one
    // "$" only, so a user map cannot be mistaken for them).
    static Value special(Map map) {
        if (map.size() != 1)
            return map;
        const auto &[key, inner] = *map.begin();
        const Map *fields = inner.getIf<Map>();
        if (!fields || (key != timestampKey && key != geoPointKey))
            return map;
        auto number = [&](const char *name) -> const Value * {
            const auto it = fields->find(name);
            return it == fields->end() ? nullptr : &it->second;
        };
        if (key == timestampKey) {
            const Value *seconds = number("seconds");
            const Value *nanos = number("nanos");
            if (seconds && nanos && seconds->is<std::int64_t>() && nanos->is<std::int64_t>())
                return Timestamp{seconds->get<std::int64_t>(),
                                 static_cast<std::int32_t>(nanos->get<std::int64_t>())};
            return map;
        }
        auto asDouble = [](const Value *v) -> std::optional<double> {
            if (v && v->is<double>())
                return v->get<double>();
            if (v && v->is<std::int64_t>())
                return static_cast<double>(v->get<std::int64_t>());
            return std::nullopt;
        };
        const auto latitude = asDouble(number("latitude"));
        const auto longitude = asDouble(number("longitude"));
        if (latitude && longitude)
            return GeoPoint{*latitude, *longitude};
        return map;
    }

    Value number() {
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
            if (result.ec == std::errc() && result.ptr == last)
                return i;
        }
        double d = 0;
        const auto result = std::from_chars(first, last, d);
        if (result.ptr != last || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
            fail();
        return d;
    }

    std::string string() {
        ++_i;
        std::string out;
        while (true) {
            // Runs without escapes are copied whole.
            std::size_t run = _i;
            while (run < _s.size() && _s[run] != '"' && _s[run] != '\\')
                ++run;
            if (run == _s.size())
                fail();
            out.append(_s.data() + _i, run - _i);
            _i = run + 1;
            if (_s[run] == '"')
                return out;
            if (_i >= _s.size())
                fail();
            const char e = _s[_i++];
            switch (e) {
            case '"':
            case '\\':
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
    std::size_t _i = 0;
};

} // namespace

std::string DocumentJson::encode(const Map &data) {
    Writer writer;
    writer.map(data, 0);
    return std::move(writer.out);
}

Map DocumentJson::decodeMap(std::string_view json) {
    return Reader(json).document();
}

} // namespace vemora::backend
