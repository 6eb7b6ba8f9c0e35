// Writes a deterministic widget document for benchmarks to standard output.
//
// Usage: make_document SHAPE COUNT
//   mixed  windows of 20 children, 4 levels deep, under one root window,
//          COUNT widgets in all
//   text   the same tree with text in every element: a label's text as its
//          content, and a line of text before a window's children
//   flat   one window holding COUNT - 1 labels
//   deep   windows nested COUNT deep, each holding one label
//   attrs  one window holding COUNT labels, each with 20 attributes that
//          are ignored besides its name and text
//   wide   one window with COUNT attributes besides its name
//   points one Points element holding COUNT Point elements, each with three
//          integer attributes x, y and size
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

std::mt19937 random(20261213);  // fixed seed: the same document every time
long widgets = 0;
bool textContent = false;  // text as element content, not attributes

void label(int depth) {
  ++widgets;
  if (textContent) {
    std::printf("%*s<TextLabel name=\"l%ld\">hello world %ld</TextLabel>\n",
                depth, "", widgets, widgets);
    return;
  }
  std::printf("%*s<TextLabel name=\"l%ld\" text=\"hello world %ld\"/>\n", depth,
              "", widgets, widgets);
}

// A window of 20 children; below the fourth level children are labels, above
// it about a third of them are windows.
void window(int depth) {
  ++widgets;
  std::printf("%*s<Window name=\"w%ld\">\n", depth, "", widgets);
  if (textContent) std::printf("%*swindow w%ld\n", depth + 1, "", widgets);
  for (int i = 0; i < 20; ++i) {
    if (depth < 3 && random() % 3 == 0) {
      window(depth + 1);
    } else {
      label(depth + 1);
    }
  }
  std::printf("%*s</Window>\n", depth, "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(
        stderr,
        "usage: make_document mixed|text|flat|deep|attrs|wide|points COUNT\n");
    return 2;
  }
  const long count = std::atol(argv[2]);
  std::printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  textContent = std::strcmp(argv[1], "text") == 0;
  if (std::strcmp(argv[1], "mixed") == 0 || textContent) {
    std::printf("<Window name=\"root\">\n");
    if (textContent) std::printf(" root\n");
    widgets = 1;
    while (widgets < count) window(1);
    std::printf("</Window>\n");
  } else if (std::strcmp(argv[1], "flat") == 0) {
    std::printf("<Window name=\"root\">\n");
    widgets = 1;
    while (widgets < count) label(1);
    std::printf("</Window>\n");
  } else if (std::strcmp(argv[1], "deep") == 0) {
    for (long level = 0; level < count; ++level) {
      std::printf("<Window name=\"w%ld\"><TextLabel name=\"l%ld\" text=\"t\"/>",
                  level, level);
    }
    for (long level = 0; level < count; ++level) std::printf("</Window>");
    std::printf("\n");
  } else if (std::strcmp(argv[1], "attrs") == 0) {
    std::printf("<Window name=\"root\">\n");
    for (long i = 0; i < count; ++i) {
      std::printf(" <TextLabel name=\"l%ld\" text=\"hello world %ld\"", i, i);
      for (int a = 0; a < 20; ++a) std::printf(" a%d=\"v%d\"", a, a);
      std::printf("/>\n");
    }
    std::printf("</Window>\n");
  } else if (std::strcmp(argv[1], "wide") == 0) {
    std::printf("<Window name=\"root\"");
    for (long i = 0; i < count; ++i) std::printf("\n a%ld=\"%ld\"", i, i);
    std::printf("/>\n");
  } else if (std::strcmp(argv[1], "points") == 0) {
    std::printf("<Points>\n");
    for (long i = 0; i < count; ++i) {
      std::printf(" <Point x=\"%ld\" y=\"-%ld\" size=\"%u\"/>\n", i % 4000,
                  i % 3000, static_cast<unsigned>(i % 97));
    }
    std::printf("</Points>\n");
  } else {
    std::fprintf(stderr, "unknown shape %s\n", argv[1]);
    return 2;
  }
  return 0;
}
