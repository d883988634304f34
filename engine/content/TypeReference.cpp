#include "engine/content/TypeReference.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <fmt/core.h>
#include <memory>

namespace engine {

std::string DescribeTypeName(const char* typeidName) {
    if (std::strcmp(typeidName, typeid(GameObject).name()) == 0) {
        return "GameObject";
    }
    if (std::strcmp(typeidName, typeid(Transform).name()) == 0) {
        return "Transform";
    }
    for (const auto& type : TypeRegistry::Instance().All()) {
        if (std::strcmp(type->type.name(), typeidName) == 0) {
            return type->name;
        }
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeidName, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeidName;
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string DescribeType(std::type_index type) {
    if (const TypeInfo* info = TypeRegistry::Instance().Find(type)) {
        return info->name;
    }
    return DescribeTypeName(type.name());
}

std::string DescribeEnum(std::type_index type) {
    const EnumInfo* info = EnumRegistry::Find(type);
    return info ? "enum " + info->name : "enum (numbers)";
}

namespace {

/// Writes a field's value as the reference shows defaults.
class DefaultWriter final : public ValueWriter {
public:
    explicit DefaultWriter(std::string& out) : _out(out) {}
    void Write(bool v) override { Put(v ? "true" : "false"); }
    void Write(int64_t v) override { Put(fmt::format("{}", v)); }
    void Write(double v) override { Put(Number(v)); }
    void Write(const std::string& v) override { Put(v.empty() ? "\"\"" : "\"" + v + "\""); }
    void Write(const float* v, int count) override {
        std::string list = "[";
        for (int i = 0; i < count; ++i) {
            list += (i ? ", " : "") + Number(v[i]);
        }
        Put(list + "]");
    }
    void WriteRef(const Object* target) override { Put(target ? "set" : "none"); }
    void WriteStruct(const void* record, std::type_index type) override {
        const TypeInfo* info = TypeRegistry::Instance().Find(type);
        Put("{");
        _first.push_back(true);
        if (info) {
            info->ForEachField([&](const FieldInfo& f, const TypeInfo&) {
                Put(f.name + ": ");
                _suppressComma = true;
                f.access->Write(record, *this);
            });
        }
        _first.pop_back();
        _out += "}";
    }
    void BeginArray() override {
        Put("[");
        _first.push_back(true);
    }
    void EndArray() override {
        _first.pop_back();
        _out += "]";
    }

private:
    static std::string Number(double v) {
        std::string s = fmt::format("{:.6g}", v);
        return s == "-0" ? "0" : s;
    }
    void Put(const std::string& text) {
        if (!_first.empty() && !_suppressComma) {
            if (!_first.back()) {
                _out += ", ";
            }
            _first.back() = false;
        }
        _suppressComma = false;
        _out += text;
    }
    std::string& _out;
    std::vector<bool> _first;
    bool _suppressComma = false;
};

std::string Range(const FieldInfo& f) {
    if (!f.hasRange) {
        return f.required ? "required" : "";
    }
    std::string range = fmt::format("{:g} to {:g}", f.min, f.max);
    return f.required ? range + ", required" : range;
}

std::string Escape(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|') {
            out += "\\|";
        } else {
            out += c;
        }
    }
    return out;
}

/// `object` for components and assets, `record` for records.
void WriteFields(std::string& out, const TypeInfo& type, Object* object, const void* record) {
    std::vector<std::string> rows;
    type.ForEachField([&](const FieldInfo& f, const TypeInfo& owner) {
        std::string value;
        if (object || record) {
            DefaultWriter writer(value);
            f.access->Write(object ? owner.fromObject(object) : record, writer);
        }
        std::string from = &owner == &type ? "" : " (" + owner.name + ")";
        rows.push_back(fmt::format("| `{}`{} | {} | {} | {} |\n", f.name, from, Escape(f.access->Describe()),
                                   Range(f), value.empty() ? "" : "`" + Escape(value) + "`"));
    });
    if (rows.empty()) {
        out += "No fields.\n\n";
        return;
    }
    out += "| field | type | range | default |\n|---|---|---|---|\n";
    for (auto& row : rows) {
        out += row;
    }
    if (!type.retiredFields.empty()) {
        out += "\n";
        for (auto& [name, note] : type.retiredFields) {
            out += fmt::format("Retired: `{}` is accepted and ignored with a warning: {}.\n", name, note);
        }
    }
    out += "\n";
}

void WriteSection(std::string& out, const char* title, const char* intro, TypeKind kind) {
    std::vector<const TypeInfo*> types;
    for (const auto& t : TypeRegistry::Instance().All()) {
        if (t->kind == kind) {
            types.push_back(t.get());
        }
    }
    std::sort(types.begin(), types.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    out += fmt::format("## {}\n\n{}\n\n", title, intro);
    for (const TypeInfo* type : types) {
        out += "### " + type->name + "\n\n";
        std::string notes;
        if (const TypeInfo* base = type->Base()) {
            notes += "Based on " + base->name + ". ";
        }
        if (kind != TypeKind::Struct && !type->create) {
            notes += "Abstract: content cannot create it; its fields appear on the types based on it. ";
        }
        if (!notes.empty()) {
            notes.pop_back();
            out += notes + "\n\n";
        }
        std::unique_ptr<Object> instance = type->create ? type->create() : nullptr;
        std::shared_ptr<void> record = type->createRecord ? type->createRecord() : nullptr;
        WriteFields(out, *type, instance.get(), record.get());
    }
}

} // namespace

std::string WriteTypeReference() {
    std::string out;
    out += "# Content type reference\n\n"
           "Every type content can name, with its fields. Generated from the registered field tables by\n"
           "`clearway-validate --list-types`; do not edit by hand. After changing a type, regenerate it:\n\n"
           "    ./build/dev/tools/clearway-validate --list-types > docs/reference.md\n\n"
           "How scenes, prefabs and data assets are written is in docs/content-format.md. A range bounds\n"
           "the number (every element of a list); \"required\" references must be set or the scene does\n"
           "not load. Defaults are what a field holds when content leaves it out.\n\n";
    WriteSection(out, "Components",
                 "Written in an object's \"components\" list as {\"type\": \"Name\", ...}.",
                 TypeKind::Component);
    WriteSection(out, "Data assets", "Files `*.asset.json` with {\"type\": \"Name\", ...}.", TypeKind::Asset);
    WriteSection(out, "Records",
                 "Values written as JSON objects inside a field (partial objects keep the "
                 "other fields' values).",
                 TypeKind::Struct);
    out += "## Enumerations\n\nWritten by name (or by number).\n\n| enumeration | values |\n|---|---|\n";
    for (const EnumInfo* e : EnumRegistry::All()) {
        std::string values;
        for (auto& [name, value] : e->values) {
            values += fmt::format("{}{} = {}", values.empty() ? "" : ", ", name, value);
        }
        out += fmt::format("| {} | {} |\n", e->name, values);
    }
    return out;
}

} // namespace engine
