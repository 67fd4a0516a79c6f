/*
 * Finds cycles in a graph of row keys and gathers what a set of rows depends on. Both functions
 * first build an Indexed, which turns keys into row numbers, and then walk those numbers with
 * explicit stacks held in vectors. The cycle search marks a row as untouched, on the current path
 * or done; the closure needs just a reached flag. The graph is read and not changed, and results
 * come out as key texts.
 */
#include "tools/packer/dependency_graph.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace game {

namespace {

// The graph with rows numbered in key order and edges as row numbers.
struct Indexed {
    // Names and ids point into the graph's own keys instead of copying them, so an Indexed must
    // not outlive the map it was built from.
    std::vector<const std::string*> names;
    std::vector<std::vector<std::size_t>> edges;
    std::unordered_map<std::string_view, std::size_t> ids;

    explicit Indexed(const DependencyMap& graph)
    {
        names.reserve(graph.size());
        ids.reserve(graph.size());
        for (const auto& [key, deps] : graph) {
            ids.emplace(key, names.size());
            names.push_back(&key);
        }
        edges.resize(names.size());
        // Edges need a second pass because a dependency may sort after the row that names it and
        // has no number until all keys are in.
        std::size_t row = 0;
        for (const auto& [key, deps] : graph) {
            for (const std::string& dep : deps)
                if (auto it = ids.find(dep); it != ids.end())
                    edges[row].push_back(it->second);
            ++row;
        }
    }
};

// "a -> b -> c -> a" for the cycle path[from..] closed back to path[from]; long cycles keep
// their first and last few rows.
std::string CycleText(const Indexed& g, const std::vector<std::size_t>& path, std::size_t from)
{
    constexpr std::size_t HEAD = 8, TAIL = 4;
    const std::size_t length = path.size() - from;
    std::string text = "dependency cycle: ";
    for (std::size_t i = from; i < path.size(); ++i) {
        if (length > HEAD + TAIL && i == from + HEAD) {
            text += "... (" + std::to_string(length - HEAD - TAIL) + " more rows) -> ";
            // With a cycle of 20 rows, rows 0 to 7 are written, then "(8 more rows)"; i is set to
            // the fifth row from the end and the loop's ++i moves it to row 16, the first of the
            // last four.
            i = path.size() - TAIL - 1;
            continue;
        }
        text += *g.names[path[i]] + " -> ";
    }
    return text + *g.names[path[from]];
}

} // namespace

std::vector<std::string> FindDependencyCycles(const DependencyMap& graph, std::size_t maxReported)
{
    const Indexed g(graph);
    constexpr std::size_t NOT_ON_PATH = SIZE_MAX;
    enum class Mark : std::uint8_t { None, Active, Done };
    std::vector<Mark> marks(g.names.size(), Mark::None);
    std::vector<std::size_t> positionOnPath(g.names.size(), NOT_ON_PATH);
    // The walk's path: each row with the index of its next edge to follow.
    std::vector<std::size_t> path;
    std::vector<std::size_t> nextEdge;
    std::vector<std::string> cycles;
    std::size_t unreported = 0;

    for (std::size_t start = 0; start < g.names.size(); ++start) {
        if (marks[start] != Mark::None)
            continue;
        marks[start] = Mark::Active;
        positionOnPath[start] = 0;
        path.push_back(start);
        nextEdge.push_back(0);
        while (!path.empty()) {
            const std::size_t row = path.back();
            std::size_t& edge = nextEdge.back();
            if (edge == g.edges[row].size()) {
                marks[row] = Mark::Done;
                positionOnPath[row] = NOT_ON_PATH;
                path.pop_back();
                nextEdge.pop_back();
                continue;
            }
            // The index advances before anything is pushed: push_back on nextEdge may move its
            // storage and leave the reference edge dangling.
            const std::size_t dep = g.edges[row][edge++];
            // An Active row is on the path, so this edge closes a cycle that starts at its
            // position there. A Done row is skipped, since everything reachable from it has been
            // walked.
            if (marks[dep] == Mark::Active) {
                if (cycles.size() < maxReported)
                    cycles.push_back(CycleText(g, path, positionOnPath[dep]));
                else
                    ++unreported;
            } else if (marks[dep] == Mark::None) {
                marks[dep] = Mark::Active;
                positionOnPath[dep] = path.size();
                path.push_back(dep);
                nextEdge.push_back(0);
            }
        }
    }
    if (unreported > 0)
        cycles.push_back("... and " + std::to_string(unreported) + " more dependency cycles");
    return cycles;
}

std::set<std::string> DependencyClosure(const DependencyMap& graph, const std::vector<std::string>& roots)
{
    const Indexed g(graph);
    std::vector<bool> reached(g.names.size(), false);
    std::vector<std::size_t> pending;
    for (const std::string& root : roots)
        if (auto it = g.ids.find(root); it != g.ids.end() && !reached[it->second]) {
            // Marked when queued, not when taken off, so a row reached by two edges is pending
            // once.
            reached[it->second] = true;
            pending.push_back(it->second);
        }
    while (!pending.empty()) {
        const std::size_t row = pending.back();
        pending.pop_back();
        for (std::size_t dep : g.edges[row])
            if (!reached[dep]) {
                reached[dep] = true;
                pending.push_back(dep);
            }
    }
    std::set<std::string> out;
    for (std::size_t i = 0; i < reached.size(); ++i)
        if (reached[i])
            out.insert(*g.names[i]);
    return out;
}

} // namespace game
