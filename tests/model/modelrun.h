#pragma once

#include "modelaction.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One random sequence: the files its folder starts with and the actions that follow.
struct ModelSequence
{
    std::uint64_t seed = 0;
    std::vector<ModelAction> setup;
    std::vector<ModelAction> actions;

    static ModelSequence random(std::uint64_t seed, int maxLength);
};

struct ModelOutcome
{
    bool failed = false;
    // The actions as they ran, up to and including the one after which the
    // program and the model first differed, and how they differed.
    QString transcript;
    qsizetype failedAt = -1;
    // How many actions ran, those with nothing to do in their state left out.
    int actionsRun = 0;
    // How many Deletes and Renames met a failing system call.
    int commandsFaulted = 0;
};

// Runs a sequence on the real program, over a fresh temporary folder, and on
// the reference model side by side, comparing the two after every action.
class FileService;
class SystemCalls;

namespace ModelRun {

// Makes the file service the program runs on, over the system calls given;
// the real one unless a test wants to see a faulty one caught.
using FileServiceFactory = std::function<std::unique_ptr<FileService>(SystemCalls &)>;

ModelOutcome run(const ModelSequence &sequence, const FileServiceFactory &files = {});

// A shorter sequence that still fails, found by leaving out actions and setup
// files for as long as the result still fails.
ModelSequence shrink(const ModelSequence &failing, const FileServiceFactory &files = {});

} // namespace ModelRun
