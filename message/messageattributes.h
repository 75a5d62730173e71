#pragma once

#include "message/attributevalue.h"

#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Attributes of one message, one value per name, kept in name order.
// std::string compares through char_traits<char>, i.e. as unsigned bytes with
// the shorter name first on a tie, which is the order both encodings write.
// A sorted vector rather than a tree: a message has a handful of attributes,
// which then take one allocation instead of one each, and a copy over
// another message reuses its storage.
class MessageAttributes
{
public:
    using Entry = std::pair<std::string, AttributeValue>;
    using Entries = std::vector<Entry>;
    using const_iterator = Entries::const_iterator;

    // Getters fall back to `def` only when the name is missing (get_bool also
    // when the value has kind None); a present value is always converted.
    bool get_bool(const char* name, bool def) const;
    int get_int(const char* name, int def) const;
    unsigned get_uint(const char* name, unsigned def) const;
    float get_float(const char* name, float def) const;
    std::string get_string(const char* name, const std::string& def) const;
    std::string get_string(const char* name, const char* def) const;
    QString get_string(const char* name, const QString& def) const;

    // Setters replace any previous value of the name entirely.
    void set_bool(const char* name, bool v);
    void set_int(const char* name, int v);
    void set_uint(const char* name, unsigned v);
    void set_float(const char* name, float v);
    void set_string(const char* name, const std::string& v);
    void set_string(const char* name, const char* v);
    void set_string(const char* name, const QString& v); // stores UTF-8

    void set(const std::string& name, const AttributeValue& v);
    // Same, cheapest when names arrive in order, as both writers emit them.
    void set(std::string&& name, AttributeValue&& v);
    const AttributeValue* find(const std::string& name) const; // null when absent

    const_iterator begin() const { return m_values.begin(); }
    const_iterator end() const { return m_values.end(); }
    size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    void clear() { m_values.clear(); }

private:
    const AttributeValue* lookup(const char* name) const;
    const AttributeValue* lookup(std::string_view name) const;
    // Where `name` is or would go.
    Entries::iterator position(std::string_view name);
    AttributeValue& slot(const char* name);

    Entries m_values;
};
