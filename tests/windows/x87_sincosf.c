/* sincosf as mingw-w64's runtime computes it on x86-64: the x87 unit's
   fsincos in extended precision, each result rounded to float. Preloaded
   into the Linux build of examples/physics by scripts/test-windows, it
   gives Linux the Windows program's rotations, so the two worlds can be
   compared step for step where glibc's sincosf (under one unit in the last
   place, not always the nearest float) picks the other neighbour. */
void sincosf(float x, float* s, float* c);

void sincosf(float x, float* s, float* c) {
    long double ls;
    long double lc;
    __asm__("fsincos" : "=t"(lc), "=u"(ls) : "0"((long double)x));
    *s = (float)ls;
    *c = (float)lc;
}
