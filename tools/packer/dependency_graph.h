#pragma once
// Checks over the rows' dependency graph, walked without recursion (a chain of any length costs
// no stack) and in time linear in rows plus edges. The graph maps each row's key to the keys it
// depends on; keys that are not rows of the graph are ignored here (the packer reports them as
// missing dependencies).
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace game {

using DependencyMap = std::map<std::string, std::vector<std::string>>;

// One text per cycle found, "a.ab -> b.ab -> a.ab", each cycle reported once (by the edge that
// closes it in a depth-first walk from the keys in order). A cycle longer than a screen line is
// shortened in the middle; after `maxReported` cycles one last line counts the rest.
std::vector<std::string> FindDependencyCycles(const DependencyMap& graph, std::size_t maxReported = 20);

// The keys of `roots` and every row they depend on, directly or not.
std::set<std::string> DependencyClosure(const DependencyMap& graph, const std::vector<std::string>& roots);

} // namespace game
