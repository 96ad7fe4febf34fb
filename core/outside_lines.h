// Lines that come from outside what the user typed or scripted: a knot
// file's embedded command line, and the lines other programs send (peers
// over the notification bus, the OSC helper). They run in secure mode, with
// every CommandEffect refused and without output redirection, so they can
// change the knot and the view but write no file, start no program, define
// no binding, change no folder and end no session.
#pragma once

// While one lives, lines run under those refusals, and every refusal names
// SOURCE ("a knot file's command line", "a line from another program").
// Scopes nest: each puts back what it found.
class OutsideLineScope {
public:
    explicit OutsideLineScope(const char* source);
    ~OutsideLineScope();
    OutsideLineScope(const OutsideLineScope&) = delete;
    OutsideLineScope& operator=(const OutsideLineScope&) = delete;

private:
    int saved_secure_;
    unsigned saved_refused_;
    const char* saved_source_;
};
