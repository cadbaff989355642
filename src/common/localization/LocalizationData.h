/*
 * Describes the translation table's JSON shape for the reader in Localization::Init. Each struct
 * lists its own members through jsonFields, so the wrapper and its entries are mapped by the same
 * mechanism.
 */
#pragma once
// One entry of the translation table: the lookup key and one text per language column.

#include <string>
#include <tuple>
#include <vector>

#include "engine/json/JsonMap.h"

struct LocalizationData {
    std::string Key;
    // Localization::Column reads six of these columns; the others are mapped from the file but no
    // language code selects them there.
    std::string English, Spanish, Portuguese, Malay, Indonesian, Thai, Russian, Vietnamese, French, German,
        Japanese, Korean, Turkish, Arabic, Filipino;

    // Pairs each JSON name with the member it fills. A column added to the struct needs its own
    // entry here as well.
    static constexpr auto jsonFields() {
        using L = LocalizationData;
        using eng::json::field;
        return std::tuple{field("Key", &L::Key),
                          field("English", &L::English),
                          field("Spanish", &L::Spanish),
                          field("Portuguese", &L::Portuguese),
                          field("Malay", &L::Malay),
                          field("Indonesian", &L::Indonesian),
                          field("Thai", &L::Thai),
                          field("Russian", &L::Russian),
                          field("Vietnamese", &L::Vietnamese),
                          field("French", &L::French),
                          field("German", &L::German),
                          field("Japanese", &L::Japanese),
                          field("Korean", &L::Korean),
                          field("Turkish", &L::Turkish),
                          field("Arabic", &L::Arabic),
                          field("Filipino", &L::Filipino)};
    }
};

// The file's wrapper object: {"Data": [...]}.
template <class T>
struct Serialization {
    // Init moves this vector out into Localization::localizationDatas once the read has succeeded.
    std::vector<T> Data;
    const std::vector<T>& ToList() const { return Data; }
    static constexpr auto jsonFields() { return std::tuple{eng::json::field("Data", &Serialization::Data)}; }
};
