#pragma once
// The key-value record sent with every ad request for the native layer's statistics. Text form:
// key + "," + value + "#" per pair, in insertion order.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class AdEvent {
public:
    static constexpr const char* ExtKey1 = "ext_key1";
    static constexpr const char* ExtKey2 = "ext_key2";
    static constexpr const char* SplitKey = ",";
    static constexpr const char* SplitArray = "#";

    // An empty key is ignored; a key already present is refused (the first value stays).
    AdEvent& Put(const std::string& key, const std::string& value);
    AdEvent& Put(const std::string& key, const char* value) { return Put(key, std::string(value)); }
    AdEvent& Put(const std::string& key, int value) { return Put(key, std::to_string(value)); }
    AdEvent& Put(const std::string& key, std::int64_t value) { return Put(key, std::to_string(value)); }
    AdEvent& Put(const std::string& key, bool value) {
        return Put(key, std::string(value ? "True" : "False"));
    }
    AdEvent& Put(const std::map<std::string, std::string>& keyValues);
    template <class V>
    AdEvent& Put1(const V& v) {
        return Put(ExtKey1, v);
    }
    template <class V>
    AdEvent& Put2(const V& v) {
        return Put(ExtKey2, v);
    }
    template <class V1, class V2>
    AdEvent& Put12(const V1& v1, const V2& v2) {
        return Put1(v1).Put2(v2);
    }

    bool Contains(const std::string& key) const;
    std::string ToString() const;

private:
    std::vector<std::pair<std::string, std::string>> _dictionary;
};
