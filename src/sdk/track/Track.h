/*
 * Offers a chainable builder, whose Put calls return the same object, and static helpers that fill
 * one in a single call. Nothing leaves the process until Commit; the helpers ending in Commit do
 * both steps, the others give the Track to the caller for more parameters.
 */
#pragma once
// One tracking event being built: source (512 ordinary, 513 special), name and parameters in
// insertion order. Commit sends key + "," + value + "#" per pair through the bridge.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Track {
public:
    static constexpr const char* EbKey1 = "eb_key1";
    static constexpr const char* EbKey2 = "eb_key2";
    static constexpr const char* SplitKey = ",";
    static constexpr const char* SplitArray = "#";

    Track(short src, std::string name) : _src(src), _name(std::move(name)) {}

    // An empty key is ignored; no value removes the key; a key already present keeps its value.
    Track& Put(const std::string& key, const std::optional<std::string>& value);
    // Without this overload a string literal would convert to bool ahead of std::optional and be
    // stored as "True". The pointer must not be null, because a std::string is built from it.
    Track& Put(const std::string& key, const char* value) {
        return Put(key, std::optional<std::string>(value));
    }
    Track& Put(const std::string& key, int value) {
        return Put(key, std::optional<std::string>(std::to_string(value)));
    }
    // Keeps a 64-bit argument from being ambiguous between the int and bool overloads.
    Track& Put(const std::string& key, std::int64_t value) {
        return Put(key, std::optional<std::string>(std::to_string(value)));
    }
    Track& Put(const std::string& key, bool value) {
        return Put(key, std::optional<std::string>(value ? "True" : "False"));
    }
    Track& Put(const std::map<std::string, std::string>& keyValues);
    Track& Put(const std::vector<std::pair<std::string, std::string>>& keyValues);
    template <class V>
    Track& Put1(const V& v) {
        // The type of v picks the Put overload, so 5 is stored as "5". A second Put1 leaves the
        // first value in place.
        return Put(EbKey1, v);
    }
    template <class V>
    Track& Put2(const V& v) {
        return Put(EbKey2, v);
    }
    // Puts each value that is present.
    Track& Put12(const std::optional<std::string>& value1, const std::optional<std::string>& value2);

    std::string Text() const;
    // The Track is left unchanged, so a second call sends the event again.
    void Commit() const;

    short src() const { return _src; }
    const std::string& name() const { return _name; }

private:
    // The const members allow a Track to be copied into a new object but not assigned over.
    const short _src;
    const std::string _name;
    // Keys are unique, since Put searches the list before adding; the vector keeps insertion
    // order.
    std::vector<std::pair<std::string, std::string>> _dictionary;
};

using TrackParams = std::vector<std::pair<std::string, std::string>>;

// Static builders: values may be texts or integers (sent as decimal text).
class SdkTrack {
public:
    // An absent value1 leaves eb_key1 out altogether, and keyValues may then supply it; when both
    // give it, value1 wins.
    static Track Track512(const std::string& name, const std::optional<std::string>& value1 = {},
                          const std::optional<std::string>& value2 = {}, const TrackParams& keyValues = {});
    static Track Track513(const std::string& name, const std::optional<std::string>& value1 = {},
                          const std::optional<std::string>& value2 = {}, const TrackParams& keyValues = {});
    static void Track512Commit(const std::string& name, const std::optional<std::string>& value1 = {},
                               const std::optional<std::string>& value2 = {},
                               const TrackParams& keyValues = {}) {
        Track512(name, value1, value2, keyValues).Commit();
    }
    static void Track513Commit(const std::string& name, const std::optional<std::string>& value1 = {},
                               const std::optional<std::string>& value2 = {},
                               const TrackParams& keyValues = {}) {
        Track513(name, value1, value2, keyValues).Commit();
    }
    // Lets an integer go where the builders take optional text: v(7) holds "7".
    static std::optional<std::string> v(int value) { return std::to_string(value); }
    static std::optional<std::string> v(const std::string& value) { return value; }
};
