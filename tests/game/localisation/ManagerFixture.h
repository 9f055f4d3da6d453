#pragma once

#include "engine/assets/Resources.h"
#include "engine/prefs/Preferences.h"
#include "game/localisation/InternationalizationManager.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// A headless world whose built-in resources are a temporary folder holding the manager's
// template and a table, with an empty in-memory preferences store.
class ManagerFixture : public testing::Test {
protected:
    ManagerFixture()
    {
        _root = std::filesystem::temp_directory_path() /
                ("lurv_l10n_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root / "Localization");
        PointResourcesHere();
        engine::Preferences::Reset();
    }
    ~ManagerFixture() override
    {
        engine::Engine::ResetStatics();
        engine::Preferences::Reset();
        engine::Resources::Reset();
        std::filesystem::remove_all(_root);
    }

    // A new world points the resources at the build's data folder; this points them back.
    void PointResourcesHere() { engine::Resources::SetRoot(_root.string()); }
    void WriteFile(const std::string& relativePath, const std::string& content)
    {
        std::ofstream(_root / relativePath, std::ios::binary) << content;
    }
    // The stored template naming Localization/Table and that table.
    void WriteTemplateAndTable(const std::string& table, const std::string& fallback = "English")
    {
        WriteFile("InternationalizationManager.json",
            R"({"i18n": "Localization/Table", "_fallbackLanguage": ")" + fallback + "\"}");
        WriteFile("Localization/Table.tsv", table);
    }
    Kestrune::Internationalization::InternationalizationManager& Manager()
    {
        return Kestrune::Internationalization::InternationalizationManager::Instance();
    }

    test::World world;

private:
    std::filesystem::path _root;
};
