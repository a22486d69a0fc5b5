// The program each reader module is linked into whole, beside only the modules it may
// use: a call reaching past the module graph leaves a symbol undefined and fails the link.
int main() {
  return 0;
}
