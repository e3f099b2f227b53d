/*
 * Turns the garage's JSON into a LookCatalogue and answers lookups in it. Read checks the entries
 * one by one, reports what is wrong through the context and leaves out looks it cannot use, so a
 * single load can report problems in several entries. The two tables at the top tie the words of
 * the file to the enums and serve both parsing and KindName. Registration hands Read to the
 * resources, and CheckLookContent runs after loading because only then can a second catalogue be
 * seen.
 */
#include "screens/LookCatalogue.h"

#include "platform/engine/JsonFields.h"

#include <array>

namespace Velomire::UI {

namespace {

using Platform::JsonFields;

// Ties a kind to its word in the file and to the names of its two colour fields, so Read can treat
// the colours of all kinds alike.
struct KindFields {
    LookKind kind;
    const char* name;
    // The two colour fields of the kind, in the order of Look::first and Look::second.
    const char* first;
    const char* second;
};

// Entries must stay in the order of LookKind, because KindName uses the enum value as an index
// here.
constexpr std::array<KindFields, 3> kKinds{{
    {LookKind::Tyre, "tyre", "rubber", "tread"},
    {LookKind::Frame, "frame", "rim", "frame"},
    {LookKind::Rider, "rider", "jersey", "helmet"},
}};

// The position is cast straight to Tread, so the order must match that enum: "stripes" is at 2 and
// becomes Tread::Stripes.
constexpr std::array<const char*, 3> kTreads{"smooth", "blocks", "stripes"};

// "tyre_lava" passes; "Tyre-1" fails at its capital letter. An empty id fails too.
bool IdCharacters(const std::string& id) {
    for (char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return !id.empty();
}

// Accepts ASCII from space to '~'. Bytes of other UTF-8 characters fail whether char is signed
// (they are negative, below 0x20) or unsigned (they are above 0x7e).
bool NameCharacters(const std::string& name) {
    for (char c : name) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return !name.empty();
}

}  // namespace

// The result points into `looks` and is valid only until that vector changes. Read also calls this
// on the half-filled catalogue to spot repeated ids.
const Look* LookCatalogue::Find(const std::string& id) const {
    for (const Look& look : looks) {
        if (look.id == id) return &look;
    }
    return nullptr;
}

const char* LookCatalogue::KindName(LookKind kind) { return kKinds[static_cast<std::size_t>(kind)].name; }

std::unique_ptr<Platform::DataAsset> LookCatalogue::Read(const nlohmann::json& json,
                                                         Platform::ContentReadContext& context) {
    auto catalogue = std::make_unique<LookCatalogue>();
    JsonFields root(json, context);
    root.Only({"type", "looks"}, "a garage file");
    const nlohmann::json* list = root.List("looks", "a list of looks", true);
    // Without a usable list the result is an empty catalogue, not nullptr.
    if (!list) return catalogue;
    // Counts only the looks that passed the other checks, so a faulty entry takes no place in its
    // row.
    std::array<int, kKinds.size()> perKind{};
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = "looks[" + std::to_string(i) + "]";
        const nlohmann::json& item = (*list)[i];
        if (!item.is_object()) {
            context.Problem(path, "is not an object (expected a look with id, name, kind and price)");
            continue;
        }
        JsonFields f(item, context, path);
        Look look;
        bool usable = true;
        if (f.String("id", look.id)) {
            if (look.id.size() > MaxIdLength || !IdCharacters(look.id)) {
                // An overlong id is cut to MaxIdLength characters in the message.
                f.Problem("id", "is \"" + look.id.substr(0, MaxIdLength) + (look.id.size() > MaxIdLength ? "..." : "") +
                                    "\" (expected 1 to " + std::to_string(MaxIdLength) +
                                    " of the letters a-z, digits and '_')");
                usable = false;
            } else if (catalogue->Find(look.id)) {
                f.Problem("id", "is \"" + look.id + "\", which an earlier look already has (expected a new id)");
                usable = false;
            }
        } else {
            usable = false;
        }
        if (f.String("name", look.name) && (look.name.size() > MaxNameLength || !NameCharacters(look.name))) {
            f.Problem("name", "is not 1 to " + std::to_string(MaxNameLength) +
                                  " printable characters (expected a short caption such as \"LAVA\")");
            usable = false;
        }
        // The call stands before `&& usable` so that the price is read and checked even when the
        // look is already unusable. The colours below do the same.
        usable = f.Int("price", look.price, 1, MaxPrice) && usable;
        std::string kind;
        const KindFields* fields = nullptr;
        if (f.String("kind", kind)) {
            for (const KindFields& k : kKinds) {
                if (kind == k.name) fields = &k;
            }
            if (!fields) f.Problem("kind", "is \"" + kind + "\" (expected one of: tyre, frame, rider)");
        }
        // Without a known kind it is unclear which fields belong, so the fields of all kinds are
        // allowed and the entry is left out.
        if (!fields) {
            f.Only({"id", "name", "kind", "price", "rubber", "tread", "pattern", "rim", "frame", "jersey", "helmet"},
                   "a look");
            continue;
        }
        look.kind = fields->kind;
        if (look.kind == LookKind::Tyre) {
            f.Only({"id", "name", "kind", "price", "rubber", "tread", "pattern"}, "a tyre look");
        } else {
            f.Only({"id", "name", "kind", "price", fields->first, fields->second},
                   std::string("a ") + fields->name + " look");
        }
        usable = f.Colour(fields->first, look.first) && usable;
        usable = f.Colour(fields->second, look.second) && usable;
        if (look.kind == LookKind::Tyre) {
            std::string pattern;
            if (f.String("pattern", pattern)) {
                bool known = false;
                for (std::size_t t = 0; t < kTreads.size(); ++t) {
                    if (pattern == kTreads[t]) {
                        // The index in kTreads is the enum value.
                        look.tread = static_cast<Tread>(t);
                        known = true;
                    }
                }
                if (!known) {
                    f.Problem("pattern", "is \"" + pattern + "\" (expected one of: smooth, blocks, stripes)");
                    usable = false;
                }
            } else {
                usable = false;
            }
        }
        int& count = perKind[static_cast<std::size_t>(look.kind)];
        // The count rises only for a usable look, thanks to the short circuit. With MaxPerKind at
        // 5, the sixth good tyre makes it 6 and is reported and dropped.
        if (usable && ++count > MaxPerKind) {
            context.Problem(path, std::string("is look ") + std::to_string(count) + " of kind \"" + fields->name +
                                      "\" (expected at most " + std::to_string(MaxPerKind) +
                                      " of a kind, the cards of one row)");
            continue;
        }
        // Looks keep the order of the file, which is also the order of the cards in a row.
        if (usable) catalogue->looks.push_back(std::move(look));
    }
    return catalogue;
}

const LookCatalogue* LookCatalogue::Find(const Platform::Resources& resources) {
    const std::vector<LookCatalogue*> all = resources.LoadAllAssets<LookCatalogue>();
    // Takes the first one; CheckLookContent reports the case of several.
    return all.empty() ? nullptr : all.front();
}

void RegisterLookContentKind(Platform::Resources& resources) {
    resources.RegisterAssetType("Garage", &LookCatalogue::Read);
}

void CheckLookContent(const Platform::Resources& resources, Platform::ContentProblems& problems) {
    // No catalogue at all is accepted, as the garage is optional.
    if (resources.LoadAllAssets<LookCatalogue>().size() <= 1) return;
    problems.Add("garage.json", "(file)", "exists more than once (expected at most one Garage file)");
}

}  // namespace Velomire::UI
