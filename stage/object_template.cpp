/*
 * Converts object templates between their text form and a tree of nodes held by value. Parse reads
 * one statement at a time and tracks two things: the stack of open objects and the component
 * currently open, if there is one. Each statement applies to the innermost of these, and the first
 * error abandons the whole tree. ToText goes the other way by a recursive walk that leaves out
 * default values, which Parse restores from the node's initial values. Component types and field
 * values stay plain text here and are not checked against registered types.
 */
#include "stage/object_template.h"

#include "stage/record_text.h"

namespace stage {

namespace {
// Bounds the depth of parsed trees, and with it the recursion of code that walks them, such as
// WriteNode.
constexpr std::size_t MAX_DEPTH = 256;

std::string At(const RecordLine& line, const std::string& what)
{
    return "line " + std::to_string(line.number) + ": " + what;
}

// Writes one object and everything below it. Components come before children, and each list keeps
// its own order. At depth 1 the object line is indented by 2 spaces, its component lines by 4 and
// their fields by 6.
void WriteNode(const TemplateNode& node, int depth, std::string& out)
{
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    out += pad + "object " + QuoteRecordWord(node.name) + "\n";
    // The three defaults tested here must match the initial values in TemplateNode; otherwise a
    // value left out would come back different when parsed.
    if (!node.active)
        out += pad + "  active false\n";
    if (node.layer != 0)
        out += pad + "  layer " + std::to_string(node.layer) + "\n";
    if (node.tag != "Untagged")
        out += pad + "  tag " + QuoteRecordWord(node.tag) + "\n";
    for (const TemplateComponent& c : node.components) {
        out += pad + "  component " + QuoteRecordWord(c.type) + "\n";
        for (const auto& [k, v] : c.fields)
            out += pad + "    field " + QuoteRecordWord(k) + " " + QuoteRecordWord(v) + "\n";
        out += pad + "  end\n";
    }
    for (const TemplateNode& child : node.children)
        WriteNode(child, depth + 1, out);
    out += pad + "end\n";
}
} // namespace

Ref<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, std::string& error)
{
    std::vector<RecordLine> lines;
    if (!SplitRecordLines(text, lines, error))
        return {};
    int version = 0;
    // The short-circuit order matters: empty text and a header of the wrong length are caught
    // before any word is read.
    if (lines.empty() || lines[0].words.size() != 2 || lines[0].words[0] != "template" ||
        !ParseRecordInt(lines[0].words[1], version)) {
        error = "line 1: an object template starts with \"template " + std::to_string(TEMPLATE_FORMAT_VERSION) + "\"";
        return {};
    }
    if (version != TEMPLATE_FORMAT_VERSION) {
        error = "line 1: object template format version " + std::to_string(version) + " is not supported";
        return {};
    }
    // The open stack holds the address of this local, so it must stay in place until parsing is
    // over.
    TemplateNode root;
    bool haveRoot = false;
    bool rootClosed = false;
    // Open objects from the root down; pointers stay valid because a node's children vector is
    // only appended to while that node is the innermost open one.
    std::vector<TemplateNode*> open;
    // Points into the components vector of the innermost open object. It stays valid because
    // neither a component nor an object can be opened while it is set, so that vector cannot grow.
    TemplateComponent* component = nullptr;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const RecordLine& line = lines[i];
        const std::string& what = line.words[0];
        const std::size_t n = line.words.size();
        // Checked before the statement is looked at, so a second root object is reported here too.
        if (rootClosed) {
            error = At(line, "text after the root object's end");
            return {};
        }
        if (what == "object") {
            if (n != 2) {
                error = At(line, "\"object\" takes one name");
                return {};
            }
            if (component) {
                error = At(line, "an object cannot open inside a component; close it with \"end\"");
                return {};
            }
            // The stack size is the number of objects already open: with 255 open one more is
            // accepted, with 256 it is refused.
            if (open.size() >= MAX_DEPTH) {
                error = At(line, "objects nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
                return {};
            }
            TemplateNode* node = nullptr;
            if (open.empty()) {
                if (haveRoot) {
                    error = At(line, "a template has exactly one root object");
                    return {};
                }
                haveRoot = true;
                node = &root;
            } else {
                open.back()->children.emplace_back();
                node = &open.back()->children.back();
            }
            // Names are not checked for duplicates, so siblings may share one.
            node->name = line.words[1];
            open.push_back(node);
        } else if (what == "component") {
            if (n != 2 || open.empty() || component) {
                // The message is picked by the first cause that applies: a component already open,
                // then no object open, then the word count.
                error = At(line, component ? "components do not nest; close the open one with \"end\""
                                           : open.empty() ? "a component must be inside an object"
                                                          : "\"component\" takes one type name");
                return {};
            }
            open.back()->components.push_back({line.words[1], {}});
            component = &open.back()->components.back();
        } else if (what == "field") {
            if (!component || n != 3) {
                error = At(line, !component ? "a field must be inside a component" : "\"field\" takes a name and one value");
                return {};
            }
            // Fields are kept as an ordered list, not a map, so a repeated name stays twice and
            // both values are applied in text order.
            component->fields.emplace_back(line.words[1], line.words[2]);
        } else if (what == "active") {
            // The word count is tested before words[1] is read. A repeated statement overwrites
            // the earlier value, and so it does for layer and tag.
            if (open.empty() || component || n != 2 || (line.words[1] != "true" && line.words[1] != "false")) {
                error = At(line, "\"active true|false\" belongs to an object");
                return {};
            }
            open.back()->active = line.words[1] == "true";
        } else if (what == "layer") {
            int layer = 0;
            // Both bounds are inclusive: 0 and 31 pass, -1 and 32 are refused. `layer` is assigned
            // to the node only after all tests pass.
            if (open.empty() || component || n != 2 || !ParseRecordInt(line.words[1], layer) || layer < 0 || layer > 31) {
                error = At(line, "\"layer N\" (0 ... 31) belongs to an object");
                return {};
            }
            open.back()->layer = layer;
        } else if (what == "tag") {
            if (open.empty() || component || n != 2 || line.words[1].empty()) {
                error = At(line, "\"tag NAME\" belongs to an object");
                return {};
            }
            open.back()->tag = line.words[1];
        } else if (what == "end") {
            if (n != 1) {
                error = At(line, "\"end\" takes nothing");
                return {};
            }
            // An open component is closed before its object. For object, component, end, end, the
            // first end clears `component`; the second pops the object, and if that was the root,
            // the stack is empty and rootClosed is set.
            if (component) {
                component = nullptr;
            } else if (!open.empty()) {
                open.pop_back();
                if (open.empty())
                    rootClosed = true;
            } else {
                error = At(line, "\"end\" with nothing open");
                return {};
            }
        } else {
            error = At(line, "unknown statement \"" + what + "\"");
            return {};
        }
    }
    if (!haveRoot) {
        error = "the template has no object";
        return {};
    }
    if (!rootClosed) {
        // The stack cannot be empty here, since a root was opened and not closed. The name given
        // is that of the innermost open object, even if a component inside it is also open.
        error = "the template ends with \"" + open.back()->name + "\" still open (missing \"end\")";
        return {};
    }
    // Moving the root invalidates the addresses in `open`, so this comes after their last use.
    return MakeRef<ObjectTemplate>(std::move(root));
}

std::string ObjectTemplate::ToText() const
{
    std::string out = "template " + std::to_string(TEMPLATE_FORMAT_VERSION) + "\n";
    WriteNode(root, 0, out);
    return out;
}

} // namespace stage
