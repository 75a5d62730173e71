/*
 * Keeps a message's attributes as a vector of name and value pairs sorted by name and searched by
 * binary search. Every setter goes through slot or set, which insert at the lower_bound position,
 * so the order holds and a name occurs once. Every getter goes through lookup, whose null result
 * for an absent name makes the getter return its default. The rvalue set appends without searching
 * when names arrive in ascending order.
 */
#include "message/messageattributes.h"

#include <algorithm>

namespace {

// Byte-wise comparison through string_view, the order std::string's operator< gives, so slot,
// lookup and both set overloads agree on where a name sits.
bool before(const MessageAttributes::Entry& entry, std::string_view name)
{
    return std::string_view(entry.first) < name;
}

} // namespace

MessageAttributes::Entries::iterator MessageAttributes::position(std::string_view name)
{
    return std::lower_bound(m_values.begin(), m_values.end(), name, before);
}

// Returns the existing value or inserts a None value at its sorted place for the caller to
// overwrite; the reference lasts until the next insertion moves the vector's elements.
AttributeValue& MessageAttributes::slot(const char* name)
{
    const std::string_view key(name);
    const auto it = position(key);
    if (it != m_values.end() && it->first == key) {
        return it->second;
    }
    return m_values.emplace(it, std::string(key), AttributeValue())->second;
}

const AttributeValue* MessageAttributes::lookup(std::string_view name) const
{
    const auto it = std::lower_bound(m_values.begin(), m_values.end(), name, before);
    return it != m_values.end() && it->first == name ? &it->second : nullptr;
}

// A null name finds nothing, so every getter returns its default for it.
const AttributeValue* MessageAttributes::lookup(const char* name) const
{
    return name ? lookup(std::string_view(name)) : nullptr;
}

// Only this getter treats a None value as absent; get_int on a None value returns 0, the parse of
// its empty text, not the default.
bool MessageAttributes::get_bool(const char* name, bool def) const
{
    const AttributeValue* v = lookup(name);
    return (!v || v->kind == AttributeValue::None) ? def : v->to_bool();
}

int MessageAttributes::get_int(const char* name, int def) const
{
    const AttributeValue* v = lookup(name);
    return v ? v->to_int() : def;
}

unsigned MessageAttributes::get_uint(const char* name, unsigned def) const
{
    const AttributeValue* v = lookup(name);
    return v ? v->to_uint() : def;
}

float MessageAttributes::get_float(const char* name, float def) const
{
    const AttributeValue* v = lookup(name);
    return v ? v->to_float() : def;
}

std::string MessageAttributes::get_string(const char* name, const std::string& def) const
{
    const AttributeValue* v = lookup(name);
    return v ? v->text() : def;
}

std::string MessageAttributes::get_string(const char* name, const char* def) const
{
    const AttributeValue* v = lookup(name);
    if (v) {
        return v->text();
    }
    // A null default gives an empty string instead of constructing std::string from null.
    return def ? std::string(def) : std::string();
}

QString MessageAttributes::get_string(const char* name, const QString& def) const
{
    const AttributeValue* v = lookup(name);
    if (!v) {
        return def;
    }
    // A String value is read from its bytes directly, avoiding the copy text() returns; both
    // branches take the bytes as UTF-8.
    if (v->kind == AttributeValue::String) {
        return QString::fromUtf8(v->string.data(), static_cast<int>(v->string.size()));
    }
    const std::string text = v->text();
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

void MessageAttributes::set_bool(const char* name, bool v)
{
    slot(name) = AttributeValue::from_bool(v);
}

void MessageAttributes::set_int(const char* name, int v)
{
    slot(name) = AttributeValue::from_int(v);
}

void MessageAttributes::set_uint(const char* name, unsigned v)
{
    slot(name) = AttributeValue::from_uint(v);
}

void MessageAttributes::set_float(const char* name, float v)
{
    slot(name) = AttributeValue::from_float(v);
}

void MessageAttributes::set_string(const char* name, const std::string& v)
{
    slot(name) = AttributeValue::from_string(v);
}

void MessageAttributes::set_string(const char* name, const char* v)
{
    // A null value is stored as an empty string.
    slot(name) = AttributeValue::from_string(v ? std::string(v) : std::string());
}

void MessageAttributes::set_string(const char* name, const QString& v)
{
    slot(name) = AttributeValue::from_string(v.toUtf8().toStdString());
}

void MessageAttributes::set(const std::string& name, const AttributeValue& v)
{
    const auto it = position(name);
    if (it != m_values.end() && it->first == name) {
        it->second = v;
    } else {
        m_values.emplace(it, name, v);
    }
}

void MessageAttributes::set(std::string&& name, AttributeValue&& v)
{
    if (m_values.capacity() == 0) {
        // The readers' path: a unit's messages carry up to a dozen.
        m_values.reserve(12);
    }
    // A name sorting after the current last is appended without a search; a name equal to the last
    // fails the test and replaces it through the search below.
    if (m_values.empty() || m_values.back().first < name) {
        m_values.emplace_back(std::move(name), std::move(v));
        return;
    }
    const auto it = position(name);
    if (it != m_values.end() && it->first == name) {
        it->second = std::move(v);
    } else {
        m_values.emplace(it, std::move(name), std::move(v));
    }
}

const AttributeValue* MessageAttributes::find(const std::string& name) const
{
    return lookup(std::string_view(name));
}
