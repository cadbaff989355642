/*
 * Collects an event's parameters in an ordered list, flattens them to text and hands source, name
 * and text to Mgr. The bulk forms of Put go through the single-pair one, which alone decides about
 * empty, missing and repeated keys. As the first value wins, the builders call Put12 before adding
 * keyValues.
 */
#include "sdk/track/Track.h"

#include <algorithm>

#include "sdk/bridge/Mgr.h"

Track& Track::Put(const std::string& key, const std::optional<std::string>& value) {
    if (key.empty()) return *this;
    auto it =
        std::find_if(_dictionary.begin(), _dictionary.end(), [&](const auto& p) { return p.first == key; });
    if (!value) {
        if (it != _dictionary.end()) _dictionary.erase(it);
        return *this;
    }
    // To change a value, remove the key with an empty optional first; it then goes to the end.
    if (it == _dictionary.end()) _dictionary.emplace_back(key, *value);
    return *this;
}

Track& Track::Put(const std::map<std::string, std::string>& keyValues) {
    // A map is walked in key order, unlike the vector form, which keeps the caller's order.
    for (const auto& [k, v] : keyValues) Put(k, std::optional<std::string>(v));
    return *this;
}

Track& Track::Put(const std::vector<std::pair<std::string, std::string>>& keyValues) {
    for (const auto& [k, v] : keyValues) Put(k, std::optional<std::string>(v));
    return *this;
}

Track& Track::Put12(const std::optional<std::string>& value1, const std::optional<std::string>& value2) {
    if (value1) Put(EbKey1, value1);
    if (value2) Put(EbKey2, value2);
    return *this;
}

std::string Track::Text() const {
    std::string out;
    // The last pair also keeps its "#": "eb_key1,5#eb_key2,7#".
    for (const auto& [k, v] : _dictionary) out.append(k).append(SplitKey).append(v).append(SplitArray);
    return out;
}

void Track::Commit() const {
    Mgr::Instance().Track(_src, _name, Text());
}

Track SdkTrack::Track512(const std::string& name, const std::optional<std::string>& value1,
                         const std::optional<std::string>& value2, const TrackParams& keyValues) {
    Track t(512, name);
    t.Put12(value1, value2).Put(keyValues);
    return t;
}

Track SdkTrack::Track513(const std::string& name, const std::optional<std::string>& value1,
                         const std::optional<std::string>& value2, const TrackParams& keyValues) {
    Track t(513, name);
    t.Put12(value1, value2).Put(keyValues);
    return t;
}
