/*
 * Resolves a character's build file against the loaded model into a CharacterBuild, with one
 * ActionPlan per named animation. Each plan gives the action number, loop start, hold, and the
 * part groups for hurt and attack boxes. Resolve matches names to animations and parts, and checks
 * element ranges against the frames the scan lines would fire. It also rejects two animations that
 * share an action or a scan number. Later, Plan supplies the plan for any animation, SpriteGroup
 * maps list groups to archive groups, and BoxesOf turns an element's part footprints into
 * collision boxes relative to the axis.
 */
#include "engine/character_build.h"

#include "base/error.h"
#include "base/files.h"
#include "anim/auto_scan.h"
#include "base/text_encoding.h"

#include <algorithm>
#include <system_error>

namespace tev::engine {

namespace {

// An exact match first, else one that differs only in letter case; -1 for none.
template <typename NameOf>
std::int32_t FindByName(std::int32_t from, std::int32_t to, const std::string& name, NameOf nameOf) {
    // When several names match, the lowest index wins. The second pass folds only A to Z, through
    // LowerCase.
    for (std::int32_t i = from; i < to; ++i) {
        if (nameOf(i) == name) return i;
    }
    const std::string lower = LowerCase(name);
    for (std::int32_t i = from; i < to; ++i) {
        if (LowerCase(nameOf(i)) == lower) return i;
    }
    return -1;
}

class Resolver {
public:
    // Both are held by reference, so the resolver must not outlive the file or the model.
    Resolver(const formats::BuildFile& file, const model::CharacterModel& model) : file_(file), model_(model) {}

    [[noreturn]] void Fail(std::int32_t line, const std::string& what) const {
        throw Error(kErrBadFileContent, file_.shown + " line " + std::to_string(line) + ": " + what);
    }

    std::vector<PartGroup> Groups(const std::vector<formats::PartNames>& groups, std::int32_t line) const {
        std::vector<PartGroup> resolved;
        for (const formats::PartNames& names : groups) {
            PartGroup group;
            for (const std::string& name : names) {
                // Parts are searched from 1 to PartCount inclusive, so index 0 is never matched.
                const std::int32_t p = FindByName(1, model_.PartCount + 1, name, [this](std::int32_t i) -> const std::string& {
                    return model_.Part[static_cast<std::size_t>(i)].name;
                });
                if (p < 0) Fail(line, "\"" + name + "\" names no part of " + model_.source);
                group.push_back(p);
            }
            resolved.push_back(std::move(group));
        }
        return resolved;
    }

    std::int32_t Animation(const formats::BuildSection& section) const {
        const auto count = static_cast<std::int32_t>(model_.Anim.size());
        const std::int32_t a = FindByName(0, count, section.animation, [this](std::int32_t i) -> const std::string& {
            return model_.Anim[static_cast<std::size_t>(i)].name;
        });
        if (a < 0) Fail(section.line, "[" + section.animation + "] names no animation of " + model_.source);
        return a;
    }

private:
    const formats::BuildFile& file_;
    const model::CharacterModel& model_;
};

}  // namespace

void CheckElements(const ActionPlan& plan, const std::string& shown, const std::string& name, std::size_t count) {
    const auto fail = [&](std::int32_t line, const std::string& what) {
        throw Error(kErrBadFileContent, shown + " line " + std::to_string(line) + ": " + what + " of [" + name +
                                            "], which has " +
                                            (count == 0 ? std::string("no elements")
                                                        : "elements 0 to " + std::to_string(count - 1)));
    };
    // The limit is at least 1, so a loop start of 0 passes even with no elements. With three
    // elements, loopstart = 3 or an attack ending at element 3 fails.
    if (plan.loopStart >= std::max<std::size_t>(count, 1)) {
        fail(plan.loopStartLine, "loopstart = " + std::to_string(plan.loopStart) + " is outside the action");
    }
    for (const ActionPlan::Attack& attack : plan.attacks) {
        if (static_cast<std::size_t>(attack.last) >= count) {
            fail(attack.line, "the attack's elements " + std::to_string(attack.first) + "-" + std::to_string(attack.last) +
                                  " lie outside the action");
        }
    }
}

namespace {

std::string AnimLabel(const model::CharacterModel& model, std::size_t a) { return "\"" + model.Anim[a].name + "\""; }

formats::ClsnBox BoxOf(const render::PartFootprint& f, std::int32_t axisX, std::int32_t axisY) {
    // Footprint edges are inclusive and box edges are not, hence the + 1, and every edge is made
    // relative to the axis. For example, left 10 and right 19 with the axis at 15 give -5 to 5.
    return {f.left - axisX, f.top - axisY, f.right + 1 - axisX, f.bottom + 1 - axisY};
}

// One box per group that sets any pixel: the union of its parts' footprints.
void AppendGroupBoxes(std::vector<formats::ClsnBox>& out, const std::vector<PartGroup>& groups,
                      std::span<const render::PartFootprint> footprints, std::int32_t axisX, std::int32_t axisY) {
    for (const PartGroup& group : groups) {
        // A group whose parts set no pixel in this frame adds no box, so the number of boxes can
        // differ from element to element.
        std::optional<formats::ClsnBox> box;
        for (const render::PartFootprint& f : footprints) {
            if (std::ranges::find(group, f.part) == group.end()) continue;
            const formats::ClsnBox b = BoxOf(f, axisX, axisY);
            box = box ? formats::Union(*box, b) : b;
        }
        if (box) out.push_back(*box);
    }
}

}  // namespace

bool MakesAction(const model::CharacterModel& model, std::int32_t anim) {
    if (anim < 0 || static_cast<std::size_t>(anim) >= model.AnimSet.size()) return false;
    const auto& set = model.AnimSet[static_cast<std::size_t>(anim)];
    // An animation makes an action only when both its scan count and its scan number are at least
    // 1. An index outside the model makes no action.
    return set.scanCount >= 1 && set.scanNum >= 1;
}

CharacterBuild CharacterBuild::Resolve(const formats::BuildFile& file, const model::CharacterModel& model) {
    const Resolver resolver(file, model);
    CharacterBuild build;
    build.shown_ = file.shown;
    build.hurtKind_ = file.hurt.kind;
    build.hurtGroups_ = resolver.Groups(file.hurt.groups, file.hurt.line);
    build.hurtBoxes_ = file.hurtBoxes;
    for (const formats::BuildSection& section : file.sections) {
        const std::int32_t a = resolver.Animation(section);
        const auto& set = model.AnimSet[static_cast<std::size_t>(a)];
        ActionPlan plan;
        // Without an action key, the action number is the scan number. Only a different number is
        // checked against 65535 here; a scan number above that limit is refused later, by
        // ActionRecorder::Actions.
        plan.number = section.action.value_or(set.scanNum);
        if (plan.number != set.scanNum && plan.number > 65535) {
            resolver.Fail(section.actionLine, "action " + std::to_string(plan.number) +
                                                  " is the sprite group of its frames too, and a sprite archive "
                                                  "holds groups 0 to 65535 only");
        }
        plan.loopStart = static_cast<std::size_t>(section.loopStart);
        plan.loopStartLine = section.loopStartLine;
        plan.hold = section.hold;
        // A section's own hurt setting replaces the file's as a whole, kind and groups together;
        // the box count falls back separately.
        const formats::HurtSetting& hurt = section.hurt ? *section.hurt : file.hurt;
        plan.hurtKind = hurt.kind;
        plan.hurtGroups = resolver.Groups(hurt.groups, hurt.line);
        plan.hurtBoxes = section.hurtBoxes.value_or(file.hurtBoxes);
        for (const formats::AttackSetting& attack : section.attacks) {
            plan.attacks.push_back({resolver.Groups(attack.groups, attack.line), attack.first, attack.last, attack.line});
        }
        // Elements named beyond the action are found before anything is played or written: the
        // scan lines alone say how many frames the animation writes.
        if (MakesAction(model, a) && (plan.loopStart > 0 || !plan.attacks.empty())) {
            CheckElements(plan, file.shown, section.animation, ScanFiringFrames(set, ScanTickBound(set)).size());
        }
        // A second section for the same animation replaces the earlier plan.
        build.plans_[a] = std::move(plan);
    }

    // Every action and every sprite group once, and a list whose groups say which animation a frame
    // belongs to.
    std::map<std::int64_t, std::size_t> byAction;
    // Each animation that makes an action is checked in index order, and an error names the
    // earlier animation first. A repeated action number would give two actions alike, and a
    // repeated scan number would mix two animations' frames in the list.
    std::map<std::int32_t, std::size_t> byScanNumber;
    for (std::size_t a = 0; a < model.AnimSet.size(); ++a) {
        if (!MakesAction(model, static_cast<std::int32_t>(a))) continue;
        const std::int64_t number = build.Plan(model, static_cast<std::int32_t>(a)).number;
        const std::int32_t scanNum = model.AnimSet[a].scanNum;
        if (const auto [at, fresh] = byAction.emplace(number, a); !fresh) {
            throw Error(kErrDuplicateKey, file.shown + ": two animations make action " + std::to_string(number) + ": " +
                                              AnimLabel(model, at->second) + " and " + AnimLabel(model, a));
        }
        if (const auto [at, fresh] = byScanNumber.emplace(scanNum, a); !fresh) {
            throw Error(kErrDuplicateKey, file.shown + ": " + AnimLabel(model, at->second) + " and " +
                                              AnimLabel(model, a) + " have the same scan number " +
                                              std::to_string(scanNum) +
                                              ", so the sprite list cannot tell their frames apart");
        }
        // Only numbers that differ from the scan number are stored, so SpriteGroup returns every
        // other list group unchanged.
        if (number != scanNum) build.spriteGroups_[scanNum] = static_cast<std::int32_t>(number);
    }
    return build;
}

ActionPlan CharacterBuild::Plan(const model::CharacterModel& model, std::int32_t anim) const {
    // An animation without a section gets its scan number and the file-wide hurt settings. For an
    // index outside the model, the number keeps ActionPlan's default.
    if (const auto found = plans_.find(anim); found != plans_.end()) return found->second;
    ActionPlan plan;
    if (anim >= 0 && static_cast<std::size_t>(anim) < model.AnimSet.size()) {
        plan.number = model.AnimSet[static_cast<std::size_t>(anim)].scanNum;
    }
    plan.hurtKind = hurtKind_;
    plan.hurtGroups = hurtGroups_;
    plan.hurtBoxes = hurtBoxes_;
    return plan;
}

std::int32_t CharacterBuild::SpriteGroup(std::int32_t listGroup) const {
    const auto found = spriteGroups_.find(listGroup);
    return found == spriteGroups_.end() ? listGroup : found->second;
}

BuildFileLocation BuildFileOf(const std::filesystem::path& appFolder, const std::string& definition) {
    // For the definition "fighter/fighter.def", the path is appFolder/chars/fighter/fighter.mugen
    // and the shown name is chars/fighter/fighter.mugen.
    const std::filesystem::path relative = std::filesystem::path(definition).replace_extension(".mugen");
    return {appFolder / "chars" / relative, "chars/" + relative.generic_string()};
}

CharacterBuild LoadCharacterBuild(const std::filesystem::path& path, const std::string& shown, bool required,
                                  const model::CharacterModel& model) {
    std::error_code ec;
    // An optional file that is absent gives a default-constructed build. Because an error code is
    // passed, a failed existence check also counts as absent.
    if (!required && !std::filesystem::exists(path, ec)) return {};
    const std::string bytes = ReadFileBytes(path, shown);
    return CharacterBuild::Resolve(formats::ReadBuildFile(bytes, shown), model);
}

ElementBoxes BoxesOf(const ActionPlan& plan, const model::CharacterModel& model, std::int32_t anim,
                     std::size_t element, std::span<const render::PartFootprint> footprints, std::int32_t axisX,
                     std::int32_t axisY) {
    ElementBoxes boxes;
    // Auto makes one box from every footprint except the model's axis part and the animation's
    // scan axis part, then merges the boxes with MergeBoxes toward the plan's box count. Groups
    // gives one box per group, and any other kind gives no hurt boxes.
    if (plan.hurtKind == formats::HurtSetting::Kind::Auto) {
        const std::int32_t scanAxis =
            anim >= 0 && static_cast<std::size_t>(anim) < model.Anim.size() ? model.Anim[static_cast<std::size_t>(anim)].scanAxis : 0;
        for (const render::PartFootprint& f : footprints) {
            if (f.part == model.AxisPart || f.part == scanAxis) continue;
            boxes.hurt.push_back(BoxOf(f, axisX, axisY));
        }
        boxes.hurt = formats::MergeBoxes(std::move(boxes.hurt), static_cast<std::size_t>(plan.hurtBoxes));
    } else if (plan.hurtKind == formats::HurtSetting::Kind::Groups) {
        AppendGroupBoxes(boxes.hurt, plan.hurtGroups, footprints, axisX, axisY);
    }
    for (const ActionPlan::Attack& attack : plan.attacks) {
        // Attack boxes appear only on elements from first to last inclusive.
        if (element < static_cast<std::size_t>(attack.first) || element > static_cast<std::size_t>(attack.last)) continue;
        AppendGroupBoxes(boxes.attack, attack.groups, footprints, axisX, axisY);
    }
    return boxes;
}

std::int64_t ScanTickBound(const model::AnimSetType& set) {
    std::int64_t latestStart = 0;
    std::int64_t longestPeriod = 0;
    const std::size_t count = model::ScanEntryCount(set);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& e = set.scan[i];
        if (e.to <= 0) continue;
        const std::int64_t period = std::int64_t{e.to} - e.from;
        latestStart = std::max<std::int64_t>(latestStart, e.from);
        longestPeriod = std::max<std::int64_t>(longestPeriod, period < 0 ? -period : period);
    }
    // Entries with to at 0 or below are left out of the start and the period. For entries 0 to 10
    // and 5 to 8, with a count of 2, the bound is 5 + 3 * 10 + 2 = 37 ticks, and it never exceeds
    // kMaxTicksPerAnimation.
    const std::int64_t bound = latestStart + (static_cast<std::int64_t>(count) + 1) * longestPeriod + 2;
    return std::min(bound, kMaxTicksPerAnimation);
}

std::vector<std::int64_t> ScanFiringFrames(const model::AnimSetType& set, std::int64_t bound) {
    const std::size_t count = model::ScanEntryCount(set);
    std::vector<bool> fired(count, false);
    std::vector<std::int64_t> frames;
    // At most one entry fires per tick, namely the first unfired match in entry order, and each
    // entry fires once; its frame is recorded as f + 1. The walk ends when every entry has fired
    // or the bound is reached, so the result can be shorter than the entry count.
    for (std::int64_t f = 0; f < bound && frames.size() < count; ++f) {
        for (std::size_t i = 0; i < count; ++i) {
            if (fired[i] || !anim::ScanEntryMatches(set.scan[i], f)) continue;
            fired[i] = true;
            frames.push_back(f + 1);
            break;
        }
    }
    return frames;
}

std::int64_t LoopCovering(std::int64_t loop, std::int64_t first, std::int64_t last) {
    // The loop is multiplied until it exceeds the span from first to last. A loop of 12 over
    // frames 1 to 30 spans 29, so it becomes 12 * 3 = 36. A loop of 0 stays 0.
    if (loop > 0 && last - first >= loop) loop *= (last - first) / loop + 1;
    return loop;
}

std::size_t ElementAt(std::span<const std::int64_t> firing, std::int64_t loop, std::int64_t frame) {
    if (firing.empty()) return 0;
    // Frames from the first firing on are folded into one loop. With firings {1, 5, 9}, loop 12
    // and frame 20, the frame folds to 1 + 19 % 12 = 8, which lies at element 1. A frame before
    // the first firing keeps the last element.
    if (loop > 0 && frame >= firing.front()) frame = firing.front() + (frame - firing.front()) % loop;
    std::size_t element = firing.size() - 1;
    for (std::size_t i = 0; i < firing.size() && firing[i] <= frame; ++i) element = i;
    return element;
}

}  // namespace tev::engine
