#include "app/commands.h"

#include "app/command_line.h"
#include "base/error.h"
#include "engine/engine.h"
#include "model/definition_reader.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace tev::app {

namespace {

constexpr const char* kUsage =
    "usage: tev check [--home DIR] NAME\n"
    "Reads the definition NAME from the chars folder as the load command does and prints what it\n"
    "holds: parts, animations, orders and every report. Exit status 0 when it loaded, 1 when an\n"
    "error ended the read, 2 for wrong arguments.\n";

void PrintModel(const model::CharacterModel& m, const model::DefinitionInfo& info) {
    std::cout << "dialect: " << (info.dialect == model::Dialect::Block ? "block" : "older") << "\n";
    std::cout << "res: " << m.ResName << "\n";
    std::cout << "parts: " << int(m.PartCount) << "\n";
    std::cout << "axis: " << int(m.AxisPart) << (info.showAxisGroup ? " (MUGEN SFF group shown)" : "") << "\n";
    for (int i = 1; i <= m.PartCount; ++i) {
        const auto& p = m.Part[i];
        std::cout << "  part " << i << " \"" << p.name << "\" parent " << int(p.parent) << " layer "
                  << p.layerDef << " rect " << p.rectXDef << "," << p.rectYDef << "," << p.rectWDef << ","
                  << p.rectHDef << " pivot " << p.centerXDef << "," << p.centerYDef << " offset "
                  << info.definedOffset[i][0] << "," << info.definedOffset[i][1] << " placed " << p.posX << ","
                  << p.posY << " angle " << p.posA << " scale " << p.scaleXDef << ","
                  << p.scaleYDef << "\n";
    }
    std::cout << "animations: " << m.Anim.size() << "\n";
    for (std::size_t a = 0; a < m.Anim.size(); ++a) {
        const auto& anim = m.Anim[a];
        std::cout << "  anim " << a << " \"" << anim.name << "\" keys " << anim.keyLast + 1 << " scans "
                  << anim.scanCount << " scanNum " << anim.scanNum << " scanAxis " << int(anim.scanAxis) << "\n";
    }
    std::cout << "DrawOrder:";
    for (int r = 1; r <= m.PartCount; ++r) std::cout << " " << int(m.DrawOrder[r]);
    std::cout << "\nEvalOrder:";
    for (int r = 1; r <= m.PartCount; ++r) std::cout << " " << int(m.EvalOrder[r]);
    std::cout << "\n";
}

}  // namespace

int RunCheck(std::vector<std::string> args, const char* argv0) {
    std::filesystem::path home;
    std::string name;
    if (auto status = ParseModeArguments("check", kUsage, std::move(args), argv0, home,
                                         [&](CommandLine& line) { name = line.TakeName(); })) {
        return *status;
    }

    engine::Engine engine(home);
    engine.report.onShow = [](const model::ErrorReport& r) {
        std::cout << "report " << r.ErrNumber << ": " << r.ErrText[0] << " / " << r.ErrText[1] << "\n";
    };
    try {
        const auto info = engine.Load(name);
        PrintModel(engine.model, info);
        const auto& image = engine.render.partImage;
        std::cout << "part image: " << image.width << " x " << image.height << ", palette " << image.paletteLength
                  << "\n";
    } catch (const Error& e) {
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace tev::app
