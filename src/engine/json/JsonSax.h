#pragma once
// Reading a record straight from the parser's events, with no document in between: what
// eng::json::parse uses (included at the end of JsonMap.h). Each scalar is handed to fromJson on its own (so
// it is checked and reported exactly as when read from a document), each open object or array has a reader on
// a stack, and the path of a value ("blockIndex[3]") is kept as one growing string that a mismatch message
// copies.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/JsonMap.h"

namespace eng::json::detail {

struct SaxContext {
    ReadReport& report;
    std::string where;
};

// One open object or array being read into a value.
class SaxReader {
public:
    virtual ~SaxReader() = default;
    // Objects: the next value's key; false when the value is to be skipped (an unknown key).
    virtual bool key(std::string_view, SaxContext&) { return false; }
    // Arrays: the next element starts.
    virtual void element(SaxContext&) {}
    // A scalar at the current key or element.
    virtual void scalar(const Json& j, SaxContext& c) = 0;
    // An object or array at the current key or element: its reader, or null to skip it.
    virtual std::unique_ptr<SaxReader> open(bool object, SaxContext& c) = 0;
    // The container this reader reads is complete.
    virtual void close(SaxContext&) {}
};

template <class T>
std::unique_ptr<SaxReader> openInto(T& v, bool object, SaxContext& c);

template <class T>
class RecordReader final : public SaxReader {
public:
    explicit RecordReader(T& v) : v_(v) {}
    bool key(std::string_view k, SaxContext& c) override {
        field_ = find(k, std::make_index_sequence<kCount>{});
        if (field_ < 0) return false;
        const char* name = names()[static_cast<std::size_t>(field_)];
        if (!c.where.empty()) c.where += '.';
        c.where += name;
        return true;
    }
    void scalar(const Json& j, SaxContext& c) override {
        dispatch(std::make_index_sequence<kCount>{},
                 [&](auto& member) { fromJson(j, member, c.report, c.where); });
    }
    std::unique_ptr<SaxReader> open(bool object, SaxContext& c) override {
        std::unique_ptr<SaxReader> r;
        dispatch(std::make_index_sequence<kCount>{}, [&](auto& member) { r = openInto(member, object, c); });
        return r;
    }

private:
    static constexpr std::size_t kCount = std::tuple_size_v<decltype(T::jsonFields())>;
    static const std::array<const char*, kCount>& names() {
        static const auto n = std::apply(
            [](const auto&... f) { return std::array<const char*, kCount>{f.name...}; }, T::jsonFields());
        return n;
    }
    template <std::size_t... I>
    int find(std::string_view k, std::index_sequence<I...>) const {
        int found = -1;
        ((found < 0 && k == names()[I] ? (found = static_cast<int>(I)) : 0), ...);
        return found;
    }
    template <std::size_t... I, class F>
    void dispatch(std::index_sequence<I...>, F&& f) {
        const auto fields = T::jsonFields();
        ((static_cast<int>(I) == field_ ? f(v_.*(std::get<I>(fields).member)) : void()), ...);
    }
    T& v_;
    int field_ = -1;
};

template <class T>
class VectorReader final : public SaxReader {
public:
    explicit VectorReader(T& v) : v_(v) {}
    void element(SaxContext&) override { out_.emplace_back(); }
    // The element's index joins the path only when it is needed: for a mismatch, or for the
    // values inside an element that is an object or array.
    void scalar(const Json& j, SaxContext& c) override {
        const std::size_t before = c.report.mismatches.size();
        fromJson(j, out_.back(), c.report, c.where);
        if (c.report.mismatches.size() == before) return;
        std::string& m = c.report.mismatches.back();
        const std::size_t at = c.where.empty() ? std::string_view("(root)").size() : c.where.size();
        m = c.where + index() + m.substr(at);
    }
    std::unique_ptr<SaxReader> open(bool object, SaxContext& c) override {
        c.where += index();
        return openInto(out_.back(), object, c);
    }
    void close(SaxContext&) override { v_ = std::move(out_); }

private:
    std::string index() const { return "[" + std::to_string(out_.size() - 1) + "]"; }
    T& v_;
    T out_;
};

template <class T>
class MapReader final : public SaxReader {
public:
    explicit MapReader(T& v) : v_(v) {}
    bool key(std::string_view k, SaxContext& c) override {
        at_ = &out_.try_emplace(std::string(k)).first->second;
        c.where += '.';
        c.where += k;
        return true;
    }
    void scalar(const Json& j, SaxContext& c) override { fromJson(j, *at_, c.report, c.where); }
    std::unique_ptr<SaxReader> open(bool object, SaxContext& c) override { return openInto(*at_, object, c); }
    void close(SaxContext&) override { v_ = std::move(out_); }

private:
    T& v_;
    T out_;
    typename T::mapped_type* at_ = nullptr;
};

// An optional holding an object or array: read into a copy, kept when it read cleanly or the
// optional held a value already (the rule fromJson applies).
template <class T>
class OptionalReader final : public SaxReader {
public:
    OptionalReader(T& v, bool object, SaxContext& c)
        : v_(v), e_(v ? *v : typename T::value_type{}), before_(c.report.mismatches.size()) {
        inner_ = openInto(e_, object, c);
    }
    bool ready() const { return inner_ != nullptr; }
    bool key(std::string_view k, SaxContext& c) override { return inner_->key(k, c); }
    void element(SaxContext& c) override { inner_->element(c); }
    void scalar(const Json& j, SaxContext& c) override { inner_->scalar(j, c); }
    std::unique_ptr<SaxReader> open(bool object, SaxContext& c) override { return inner_->open(object, c); }
    void close(SaxContext& c) override {
        inner_->close(c);
        if (c.report.mismatches.size() == before_ || v_) v_ = std::move(e_);
    }

private:
    T& v_;
    typename T::value_type e_;
    std::size_t before_;
    std::unique_ptr<SaxReader> inner_;
};

// The reader for an object or array arriving where `v` is read; null (the value skipped) when
// `v` cannot hold one, after reporting it as fromJson would.
template <class T>
std::unique_ptr<SaxReader> openInto(T& v, bool object, SaxContext& c) {
    if constexpr (Record<T>) {
        if (object) return std::make_unique<RecordReader<T>>(v);
    } else if constexpr (IsVector<T>::value) {
        if (!object) return std::make_unique<VectorReader<T>>(v);
    } else if constexpr (IsStringMap<T>::value) {
        if (object) return std::make_unique<MapReader<T>>(v);
    } else if constexpr (IsOptional<T>::value) {
        auto r = std::make_unique<OptionalReader<T>>(v, object, c);
        if (r->ready()) return r;
        return nullptr;
    }
    // The mismatch an empty container of that kind gives.
    fromJson(object ? Json::object() : Json::array(), v, c.report, c.where);
    return nullptr;
}

// The parser's events, fed to the readers.
class SaxHandler {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Reads the whole text into `v`; `needObject`: anything but an object there is refused.
    template <class T>
    static SaxHandler forValue(T& v, ReadReport& report, bool needObject) {
        SaxHandler h(report);
        h.needObject_ = needObject;
        h.openTop_ = [](void* p, bool object, SaxContext& c) {
            return openInto(*static_cast<T*>(p), object, c);
        };
        h.scalarTop_ = [](void* p, const Json& j, SaxContext& c) {
            fromJson(j, *static_cast<T*>(p), c.report, c.where);
        };
        h.top_ = &v;
        return h;
    }

    bool null() { return scalar(Json(nullptr)); }
    bool boolean(bool b) { return scalar(Json(b)); }
    bool number_integer(number_integer_t i) { return scalar(Json(i)); }
    bool number_unsigned(number_unsigned_t u) { return scalar(Json(u)); }
    bool number_float(number_float_t d, const string_t&) { return scalar(Json(d)); }
    bool string(string_t& s) { return scalar(Json(std::move(s))); }
    bool binary(binary_t&) { return scalar(Json(nullptr)); }
    bool start_object(std::size_t) { return start(true); }
    bool start_array(std::size_t) { return start(false); }
    bool key(string_t& k) {
        if (skipping_ > 0) return true;
        Frame& f = frames_.back();
        c_.where.resize(f.where);
        keyKnown_ = f.reader->key(k, c_);
        return true;
    }
    bool end_object() { return end(); }
    bool end_array() { return end(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = std::string("malformed JSON: ") + e.what();
        return false;
    }
    const std::string& error() const { return error_; }
    bool notAnObject() const { return notObject_; }

private:
    explicit SaxHandler(ReadReport& report) : c_{report, {}} {}
    struct Frame {
        std::unique_ptr<SaxReader> reader;
        std::size_t where;  // length of the path at this container
        bool object;
    };
    // Where the next value goes: false when it is skipped.
    bool arrive() {
        if (frames_.empty()) return true;
        Frame& f = frames_.back();
        if (f.object) return keyKnown_;
        c_.where.resize(f.where);
        f.reader->element(c_);
        return true;
    }
    bool scalar(const Json& j) {
        if (skipping_ > 0) return true;
        if (!arrive()) return true;
        if (frames_.empty() && needObject_)
            notObject_ = true;
        else if (frames_.empty())
            scalarTop_(top_, j, c_);
        else
            frames_.back().reader->scalar(j, c_);
        return true;
    }
    bool start(bool object) {
        if (skipping_ > 0 || !arrive() || (frames_.empty() && needObject_ && !object)) {
            notObject_ = notObject_ || (frames_.empty() && skipping_ == 0 && needObject_ && !object);
            ++skipping_;
            return true;
        }
        std::unique_ptr<SaxReader> r =
            frames_.empty() ? openTop_(top_, object, c_) : frames_.back().reader->open(object, c_);
        if (!r) {
            ++skipping_;
            return true;
        }
        frames_.push_back({std::move(r), c_.where.size(), object});
        keyKnown_ = false;
        return true;
    }
    bool end() {
        if (skipping_ > 0) {
            --skipping_;
            return true;
        }
        frames_.back().reader->close(c_);
        frames_.pop_back();
        keyKnown_ = false;
        return true;
    }

    SaxContext c_;
    std::vector<Frame> frames_;
    int skipping_ = 0;
    bool keyKnown_ = false;
    void* top_ = nullptr;
    std::unique_ptr<SaxReader> (*openTop_)(void*, bool, SaxContext&) = nullptr;
    void (*scalarTop_)(void*, const Json&, SaxContext&) = nullptr;
    bool needObject_ = false, notObject_ = false;
    std::string error_;
};

}  // namespace eng::json::detail

namespace eng::json {

template <class T>
ReadReport parse(std::string_view text, T& out) {
    ReadReport report;
    // Read into a copy: a text that turns out malformed halfway leaves `out` as it was.
    T read = out;
    auto handler = detail::SaxHandler::forValue(read, report, Record<T>);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &handler);
    } catch (const Json::exception& e) {
        report = {};
        report.error = std::string("malformed JSON: ") + e.what();
        return report;
    }
    if (!ok || !handler.error().empty()) {
        report = {};
        report.error = handler.error().empty() ? "malformed JSON" : handler.error();
        return report;
    }
    if (handler.notAnObject()) {
        report = {};
        report.error = "top level is not an object";
        return report;
    }
    out = std::move(read);
    return report;
}

}  // namespace eng::json
