// A save in a child process of its own, held at one of its steps while the test acts: it stands
// for another program whose save runs meanwhile.
#pragma once

#include <sys/types.h>

#include <functional>

class SaveHeldInChild {
  public:
    // Starts a child that runs `save` (true when it saved) and holds it at the first save step
    // named `step` (FileSaveSeams.h) until Release.
    SaveHeldInChild(const char* step, const std::function<bool()>& save);
    // Lets a child still held go on and waits for its end.
    ~SaveHeldInChild();
    SaveHeldInChild(const SaveHeldInChild&) = delete;
    SaveHeldInChild& operator=(const SaveHeldInChild&) = delete;

    // Waits until the child is held at the step; false when it ended, or never started, first.
    bool Held();
    // Lets the child go on and waits for its end; true when its save succeeded.
    bool Release();

  private:
    pid_t child_ = -1;
    int ready_[2] = {-1, -1};  // the child writes a byte once it is held
    int go_[2] = {-1, -1};     // and waits for one back
};
