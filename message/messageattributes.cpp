#include "message/messageattributes.h"

const AttributeValue* MessageAttributes::lookup(const char* name) const
{
    if (!name) {
        return nullptr;
    }
    const auto it = m_values.find(std::string_view(name));
    return it == m_values.end() ? nullptr : &it->second;
}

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
    return def ? std::string(def) : std::string();
}

QString MessageAttributes::get_string(const char* name, const QString& def) const
{
    const AttributeValue* v = lookup(name);
    if (!v) {
        return def;
    }
    if (v->kind == AttributeValue::String) {
        return QString::fromUtf8(v->string.data(), static_cast<int>(v->string.size()));
    }
    const std::string text = v->text();
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

void MessageAttributes::set_bool(const char* name, bool v)
{
    m_values[name] = AttributeValue::from_bool(v);
}

void MessageAttributes::set_int(const char* name, int v)
{
    m_values[name] = AttributeValue::from_int(v);
}

void MessageAttributes::set_uint(const char* name, unsigned v)
{
    m_values[name] = AttributeValue::from_uint(v);
}

void MessageAttributes::set_float(const char* name, float v)
{
    m_values[name] = AttributeValue::from_float(v);
}

void MessageAttributes::set_string(const char* name, const std::string& v)
{
    m_values[name] = AttributeValue::from_string(v);
}

void MessageAttributes::set_string(const char* name, const char* v)
{
    m_values[name] = AttributeValue::from_string(v ? std::string(v) : std::string());
}

void MessageAttributes::set_string(const char* name, const QString& v)
{
    m_values[name] = AttributeValue::from_string(v.toUtf8().toStdString());
}

void MessageAttributes::set(const std::string& name, const AttributeValue& v)
{
    m_values[name] = v;
}

void MessageAttributes::set(std::string&& name, AttributeValue&& v)
{
    if (m_values.empty() || m_values.rbegin()->first < name) {
        m_values.emplace_hint(m_values.end(), std::move(name), std::move(v));
    } else {
        m_values.insert_or_assign(std::move(name), std::move(v));
    }
}

const AttributeValue* MessageAttributes::find(const std::string& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : &it->second;
}
