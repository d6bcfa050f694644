/*
 * Imitates a mixer device from a script of destination lines, their source lines and each line's
 * controls with stored values. A line id packs destination and source as dest*100 + source, with
 * 99 standing for the destination itself, and every lookup decodes that id back to a scripted
 * line. Reads return the stored values. Writes change them and append a Fakewrite named by the
 * line's label, so a test can check both the order of writes and the card's final state. values
 * and value read that state by label without recording anything.
 */
#pragma once
// A scripted mixer for tests: each case says which lines and controls the card offers and
// their values; every write is recorded in order.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lauf/mixerdevice.h"

// type is what control() and find() match against; for mux and mixer types the number of values is
// the item count.
struct Fakecontrol {
    std::int32_t type = 0;
    std::vector<std::int32_t> values; // one value, or one per list item
};

struct Fakeline {
    std::string name;
    std::vector<Fakecontrol> controls;
};

// line() matches componenttype; sources are indexed in the order addsource added them.
struct Fakedestination {
    std::int32_t componenttype = 0;
    Fakeline line;
    std::vector<Fakeline> sources;
};

// One write: "Dest" for a destination line, "Dest/Source" for a source line.
struct Fakewrite {
    std::string line;
    std::int32_t type = 0;
    std::vector<std::int32_t> values;
    bool operator==(const Fakewrite&) const = default;
};

// Lets gtest show a write in failure messages: the label, the type in hex, then the values in
// braces.
inline std::ostream& operator<<(std::ostream& os, const Fakewrite& w)
{
    os << w.line << " type 0x" << std::hex << w.type << std::dec << " {";
    for (auto v : w.values) os << ' ' << v;
    return os << " }";
}

class Fakemixer : public Tmixerdevice {
public:
    std::vector<Fakedestination> destinations;
    std::map<std::int32_t, std::pair<int, int>> sourcetypes; // component type -> (dest, source)
    std::vector<Fakewrite> writes;

    // Scripting.
    int adddestination(std::int32_t componenttype, std::string name, std::vector<Fakecontrol> c = {})
    {
        // The returned index is the destination number that addsource and the line ids use.
        destinations.push_back({componenttype, {std::move(name), std::move(c)}, {}});
        return static_cast<int>(destinations.size()) - 1;
    }
    int addsource(int dest, std::string name, std::vector<Fakecontrol> c = {})
    {
        // at() throws std::out_of_range for a destination that was never added.
        auto& s = destinations.at(dest).sources;
        s.push_back({std::move(name), std::move(c)});
        return static_cast<int>(s.size()) - 1;
    }
    // Values as the card holds them now, by "Dest" or "Dest/Source".
    std::vector<std::int32_t> values(const std::string& label, std::int32_t type) const
    {
        // The first destination holding a line with this label wins, and within it the first
        // control of the type. No match gives an empty vector, which value() turns into -1.
        for (int d = 0; d < static_cast<int>(destinations.size()); ++d) {
            const auto* l = linebylabel(label, d);
            if (l)
                for (const auto& c : l->controls)
                    if (c.type == type) return c.values;
        }
        return {};
    }
    std::int32_t value(const std::string& label, std::int32_t type) const
    {
        auto v = values(label, type);
        return v.empty() ? -1 : v[0];
    }

    // Tmixerdevice.
    std::optional<Tmixerline> line(std::int32_t componenttype) override
    {
        // Destinations are searched before sourcetypes, so a type scripted as both resolves to the
        // destination. The third field is the destination's source count.
        for (int d = 0; d < static_cast<int>(destinations.size()); ++d)
            if (destinations[d].componenttype == componenttype)
                return Tmixerline{id(d, -1), d, static_cast<std::int32_t>(destinations[d].sources.size()),
                                  destinations[d].line.name};
        // sourcetypes maps a type to a source line; waveout mapped to (0, 2) yields the line with
        // id 2.
        if (auto it = sourcetypes.find(componenttype); it != sourcetypes.end())
            return source(it->second.first, it->second.second);
        return std::nullopt;
    }
    std::optional<Tmixerline> source(std::int32_t destination, std::int32_t index) override
    {
        // Out-of-range destination or source numbers give nullopt instead of throwing.
        if (destination < 0 || destination >= static_cast<int>(destinations.size())) return std::nullopt;
        const auto& s = destinations[destination].sources;
        if (index < 0 || index >= static_cast<int>(s.size())) return std::nullopt;
        return Tmixerline{id(destination, index), destination, 0, s[index].name};
    }
    std::optional<Tmixercontrol> control(std::int32_t lineid, std::int32_t type) override
    {
        const Fakeline* l = lineofid(lineid);
        if (!l) return std::nullopt;
        for (const auto& c : l->controls)
            if (c.type == type)
                return Tmixercontrol{lineid, type, islist(type) ? static_cast<std::int32_t>(c.values.size()) : 0};
        return std::nullopt;
    }
    // find() throws std::logic_error for an unscripted type, and at(0) throws if the control has
    // no values.
    std::int32_t readvalue(const Tmixercontrol& c) override { return find(c).values.at(0); }
    void writevalue(const Tmixercontrol& c, std::int32_t value) override
    {
        // Only the first stored value changes, and the write is recorded with that single value.
        find(c).values.at(0) = value;
        writes.push_back({label(c.line), c.type, {value}});
    }
    void readitems(const Tmixercontrol& c, std::span<std::int32_t> items) override
    {
        const auto& v = find(c).values;
        // Copies as many items as the shorter of the span and the stored list.
        for (std::size_t i = 0; i < items.size() && i < v.size(); ++i) items[i] = v[i];
    }
    void writeitems(const Tmixercontrol& c, std::span<const std::int32_t> items) override
    {
        auto& v = find(c).values;
        // A 10-item span on a 12-value mux changes the first 10 values; the recorded write holds
        // exactly the items passed.
        for (std::size_t i = 0; i < items.size() && i < v.size(); ++i) v[i] = items[i];
        writes.push_back({label(c.line), c.type, {items.begin(), items.end()}});
    }

private:
    static bool islist(std::int32_t type) { return type == mixerctl::mux || type == mixerctl::mixer; }
    // id(2, -1) is 299 and id(1, 3) is 103. Source index 99 is taken by the destination, so only
    // sources 0 to 98 get distinct ids.
    static std::int32_t id(int dest, int src) { return dest * 100 + (src < 0 ? 99 : src); }

    Fakeline* lineofid(std::int32_t lineid)
    {
        // Decodes by division and remainder: 103 gives destination 1, source 3; 299 gives
        // destination 2's own line.
        const int d = lineid / 100, s = lineid % 100;
        if (d < 0 || d >= static_cast<int>(destinations.size())) return nullptr;
        if (s == 99) return &destinations[d].line;
        auto& src = destinations[d].sources;
        return s < static_cast<int>(src.size()) ? &src[s] : nullptr;
    }
    std::string label(std::int32_t lineid) const
    {
        const int d = lineid / 100, s = lineid % 100;
        // at() throws when the id names a line that does not exist.
        const auto& dest = destinations.at(d);
        return s == 99 ? dest.line.name : dest.line.name + "/" + dest.sources.at(s).name;
    }
    const Fakeline* linebylabel(const std::string& l, int d) const
    {
        const auto& dest = destinations[d];
        // A destination matches its bare name; a source matches "Dest/Source" built from both
        // names.
        if (l == dest.line.name) return &dest.line;
        for (const auto& s : dest.sources)
            if (l == dest.line.name + "/" + s.name) return &s;
        return nullptr;
    }
    Fakecontrol& find(const Tmixercontrol& c)
    {
        // Meant for controls returned by control(), whose line id resolved. A type not on that
        // line throws std::logic_error.
        for (auto& x : lineofid(c.line)->controls)
            if (x.type == c.type) return x;
        throw std::logic_error("fake mixer: control not found");
    }
};
