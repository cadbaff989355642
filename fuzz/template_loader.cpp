// The template loader: any text gives no template or a built, bound tree with its problems
// listed; what was built copies cleanly. Sub-templates and sprites resolve against the
// resource tests' fixture folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TestComponents.h"

#ifndef ONEPATH_FIXTURE
#define ONEPATH_FIXTURE "tests/engine/resources/fixture/Resources"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setStderrEnabled(false);
    testcomp::registerAll();
    eng::Resources::setRoot(ONEPATH_FIXTURE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto t = eng::Template::fromJson(text, "Fuzz/Panel");
    if (!t) return 0;
    auto copy = t->instantiateDetached();
    if (!copy || copy->childCount() != t->root().childCount()) __builtin_trap();
    return 0;
}
