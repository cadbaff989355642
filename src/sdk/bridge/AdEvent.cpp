#include "sdk/bridge/AdEvent.h"

#include <algorithm>

bool AdEvent::Contains(const std::string& key) const {
    return std::any_of(_dictionary.begin(), _dictionary.end(), [&](const auto& p) { return p.first == key; });
}

AdEvent& AdEvent::Put(const std::string& key, const std::string& value) {
    if (key.empty() || Contains(key)) return *this;
    _dictionary.emplace_back(key, value);
    return *this;
}

AdEvent& AdEvent::Put(const std::map<std::string, std::string>& keyValues) {
    for (const auto& [k, v] : keyValues) Put(k, v);
    return *this;
}

std::string AdEvent::ToString() const {
    std::string out;
    for (const auto& [k, v] : _dictionary) out.append(k).append(SplitKey).append(v).append(SplitArray);
    return out;
}
