// A program that crashes: an illegal instruction no handler takes, for the
// check that a crash under the tests' Wine ends at once, no debugger
// started for it.
int main() { __builtin_trap(); }
