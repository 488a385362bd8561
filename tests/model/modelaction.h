#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <random>
#include <vector>

class ReferenceModel;

// One random action of a sequence. Its numbers are read against the state the
// model is in when the action runs, so an action stays meaningful when the
// shrinker removes those before it.
struct ModelAction
{
    enum Kind
    {
        Space,
        Backspace,
        Tick,
        Delete,
        Rename,
        Open,
        // The next Delete or Rename meets a failing system call.
        Fault,
        // Done by another program, behind the program's back.
        AddFile,
        RemoveFile,
        ReplaceFile,
        MakeReadOnly,
        MakeWritable,
        MakeFolder,
        // A file's name taken by a FIFO, a socket or a folder.
        PutNoFile,
        RemoveFolder,
        RemakeFolder,
        KindCount
    };

    Kind kind = Space;
    std::uint32_t pick = 0;
    std::uint32_t detail = 0;

    static ModelAction random(std::mt19937_64 &random);
    // The files a folder starts with.
    static std::vector<ModelAction> randomSetup(std::mt19937_64 &random);
};

// An action made concrete against the model's state: the answer typed, the
// path chosen, the bytes written.
struct ModelStep
{
    ModelAction::Kind kind = ModelAction::Space;
    QString text;        // the rename answer or the opened path
    QByteArray relative; // the entry a change behind the program's back touches
    QByteArray bytes;    // what such a change writes
    bool yes = false;    // the answer to the replace question
    bool skip = false;   // nothing to do in this state
    // What takes a file's name: a FIFO, a socket or a folder.
    enum NoFile
    {
        Fifo,
        Socket,
        Folder
    };
    NoFile noFile = Fifo;
    // A fault: the faultNth call of kind faultCall (a FaultySystemCalls::Call)
    // from now fails with faultError.
    int faultCall = 0;
    int faultNth = 0;
    int faultError = 0;

    static ModelStep resolve(ModelAction action, const ReferenceModel &model, int serial);
    QString describe(const QString &root) const;
};
