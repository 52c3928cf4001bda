#pragma once
// The list of each working dialog that echoes the library calls it made for the operator.
#include "platform/ui/Control.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::modules {

enum class CommandListVariant { Configuration, BasicOperation, AdvancedFeature };

inline constexpr std::uint32_t kCommandTextColor = ui::rgb(255, 0, 0);

class CommandList {
public:
    CommandList(ui::Dialog& dialog, int controlId, CommandListVariant variant)
        : dialog_(dialog), id_(controlId), variant_(variant) {}

    // Once, from the dialog's initialisation. The Configuration variant takes its two image lists.
    void setupCommandList(std::optional<ui::ImageList> large = std::nullopt,
                          std::optional<ui::ImageList> small = std::nullopt);

    // Configuration: a "Fun" row at the top for commandText; counts funCounter on.
    void appendCommand();
    // Basic Operation, Advanced Feature: row n of the current run (row 0, without text, heads it).
    void addRow(int n, std::optional<std::string> text = std::nullopt);
    // The echoes of one action of several calls that belongs to no dialog (the stop key), as one
    // numbered run in this list's form: rows 0 to n as addRow does them, or in the Configuration
    // list one "Fun" number for all of them, in call order at the top. Nothing for no echo.
    void addRun(const std::vector<std::string>& texts);

    std::int32_t funCounter = 0;
    std::string commandText;

    ui::Control& list() const { return dialog_.control(id_); }
    CommandListVariant variant() const { return variant_; }

private:
    void countOn();

    ui::Dialog& dialog_;
    int id_;
    CommandListVariant variant_;
};

} // namespace tarvo::modules
