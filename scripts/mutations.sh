#!/usr/bin/env bash
# Deletes or inverts each guard of the library in turn, in a scratch copy of
# the tree, builds, runs the tests and prints whether a test failed: a guard
# whose mutant survives is a guard that no test pins. A tool for developers,
# not part of CI; it takes about a minute a mutant on two cores.
# Usage: scripts/mutations.sh [NAME-PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
pattern=${1:-.}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
quick='conformance|valgrind|consumer|debian'

# name | file | preset | regular expression | replacement
mutants=$(cat <<'LIST'
setting: no external DTD|src/input/reader.cpp|default|reader->setFeature\(xercesc::XMLUni::fgXercesLoadExternalDTD, false\);|
setting: no default entity resolution|src/input/reader.cpp|default|reader->setFeature\(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution,\s*true\);|
setting: no schema loading|src/input/reader.cpp|default|reader->setFeature\(xercesc::XMLUni::fgXercesLoadSchema, false\);|
setting: security manager|src/input/reader.cpp|default|reader->setProperty\(xercesc::XMLUni::fgXercesSecurityManager,\s*&securityManager\);|static_cast<void>(securityManager);
refusal: external DTD|src/build/build_entities.cpp|default|if \(systemId == nullptr .. settings\.externalDtd == ExternalDtd::kIgnore\) \{|if (true) {
refusal: entity declaration|src/build/build_entities.cpp|default|if \(settings\.entities != Entities::kExpand .. \*name == u'%'\) \{\s*refuseEntity\(name\);\s*\}|
entities: a parameter entity refused|src/build/build_entities.cpp|default| .. \*name == u'%'\) \{|) {
entities: each declaration sized|src/input/entity_budget.cpp|default|if \(size > total_ .. pastRatio\(size\)\) \{|if (false) {
entities: a reference in text charged|src/input/entity_budget.cpp|default|charge\(found->first, found->second\.size\);|(void)found;
entities: attribute values charged|include/xmlfactory/detail/entity_budget.h|default|void chargeAttributes\(std::uint64_t units\) \{ charge\(u"", units\); \}|void chargeAttributes(std::uint64_t) {}
entities: the ratio|src/input/entity_budget.cpp|default|if \(pastRatio\(produced_\)\) throw refusal\(name, false\);|
entities: no block past the total|src/build/build_entities.cpp|default|parsers\.at\(level - 1\)\.memory\.limitBlocks\(|(void)(
entities: what the parser holds capped|src/input/parse_memory.cpp|default|size > largest \x7c\x7c size > ceiling - held|size > largest
entities: the cap set|src/build/build_entities.cpp|default|parsers\.at\(level - 1\)\.memory\.limitGrowth\(|(void)(
entities: the cap set at the end of the DTD|src/build/build_entities.cpp|default|current->entities\.endDeclarations\(\);\s*limitGrowth\(\);|current->entities.endDeclarations();
entities: the cap set anew at each start tag|src/build/build_elements.cpp|default|chargeAttributes\(textOf\(attrs\)\);\s*limitGrowth\(\);|chargeAttributes(textOf(attrs));
entities: room for the readers of nested references|src/build/parser_pool.h|default|scaled\(depth, 1 << 18\) \+ |0 * depth + 
freed: the bytes held go down|src/input/parse_memory.cpp|default|held -= header->size;|
external DTD ignored: an undeclared entity ends the parse|src/input/reader.cpp|default|ScannerAccess::takeAsStandalone\(scanner_\);|
default namespace: unqualified elements take it|src/build/build_elements.cpp|default|if \(\*uri == 0 && !defaultNamespace\.empty\(\)\) \{|if (false) {
default namespace: only under namespace keys|src/build/build_core.h|default|if \(!defaultNamespace\.empty\(\) && settings\.keys != ElementKey::kNamespace\) \{|if (false) {
refusal: external entity declaration|src/build/build_relay.cpp|default|(Relay::externalEntityDecl\([^{]*\{)\s*state\.guarded\(\[&\] \{ state\.refuseEntity\(name\); \}\);|\1 static_cast<void>(name);
refusal: parser not started|src/build/build_run.cpp|default|if \(xercesc::XMLPlatformUtils::fgMemoryManager == nullptr\) \{|if (false) {
refusal: not well-formed|src/build/build_relay.cpp|default|state\.stopAt\(exception\);|(void)exception;
refusal: empty creator|include/xmlfactory/factory.h|default|if \(!creator\) return false;|
refusal: null key|include/xmlfactory/factory.h|default|if \(key == nullptr\) return false;|
registration: no creator without its element|src/build/creator_registry.cpp|default|entries_\.erase\(placed\);|(void)placed;
registration: the fallback goes before the creators|src/build/creator_registry.cpp|default|fallback\.reset\(\);\s*for|for
refusal: nullptr as a creator|include/xmlfactory/factory_using_xml.h|default|bool addCreator\(std::nullptr_t\) \{ return false; \}|bool addCreator(std::nullptr_t) { return true; }
refusal: an empty creator of attributes|include/xmlfactory/detail/factory_members.h|default|if \(!creator\) return false;\s*return xmlfactoryRegister_|return xmlfactoryRegister_
refusal: an empty creator of elements|include/xmlfactory/detail/factory_members.h|default|if \(!creator \x7c\x7c creator->getKey\(\) == nullptr\) return false;|if (creator->getKey() == nullptr) return false;
refusal: a creator of elements with a null key|include/xmlfactory/detail/factory_members.h|default|if \(!creator \x7c\x7c creator->getKey\(\) == nullptr\) return false;|if (!creator) return false;
includes: no conversion takes the root|include/xmlfactory/included.h|default|operator std::unique_ptr<Product>\(\) const = delete;|operator std::unique_ptr<Product>() && { return release(); }
nesting cap|src/build/build_elements.cpp|default|frame\.stack\.size\(\) \+ frame\.skipping >= settings\.maxDepth|false
nested builds cap|src/build/build_run.cpp|default|if \(level >= settings\.maxBuilds\)|if (false)
nested builds: a frame of their own|src/build/build_run.cpp|default|current = &inner;|
nested builds: outer frame restored|src/build/build_run.cpp|default|state\.current = outer;|
all or nothing: the end of the document reached|src/build/build_run.cpp|default|const bool read = parsed && inner\.ended;|const bool read = parsed;
all or nothing: what a callback throws is kept|src/errors/stop_reason.cpp|default|outOfMemoryAt\(locator\);\s*\} catch \(\.\.\.\) \{\s*thrown_ = std::current_exception\(\);|outOfMemoryAt(locator);\n  } catch (...) {
all or nothing: running out of memory placed|src/errors/stop_reason.cpp|default|line_ = locator->getLineNumber\(\);|
readers: a new one after a failure|src/build/parser_pool.h|default|if \(succeeded && !parser\.readDtd\) return;|static_cast<void>(succeeded); if (!parser.readDtd) return;
readers: a new one after a DOCTYPE|src/build/parser_pool.h|default|if \(succeeded && !parser\.readDtd\) return;|if (succeeded) return;
readers: a DOCTYPE noted|src/build/build_entities.cpp|default|parsers\.at\(level - 1\)\.readDtd = true;|
readers: declarations let go before the reader goes|src/build/parser_pool.h|default|if \(parser\.readDtd && !orphanDeclarations\(\*parser\.reader\)\) \{|if (false) {
readers: the DTD's grammar orphaned|src/input/reader.cpp|default|if \(resolver->getGrammar\(key\) != nullptr\) resolver->orphanGrammar\(key\);|(void)resolver; (void)key;
strings: read where they lie|src/build/build_run.cpp|default|buffer\.setCopyBufToStream\(false\);|
text: none unless asked for|src/build/build_text.cpp|default|if \(settings\.text == TextRuns::kNone\) return;|
text: a blank start not held|src/build/text_run.cpp|default|if \(blank == length\) return;|
text: the run limit|include/xmlfactory/detail/text_run.h|default|if \(length > limit\) \{|if (false) {
text: a comment ends a run|src/build/build_elements.cpp|default|(void BuildCore::comment\(const XMLCh\* chars,\s*std::size_t length\) \{)\s*flushText\(\);|\1
text: an instruction ends a run|src/build/build_elements.cpp|default|(void BuildCore::processingInstruction\(const XMLCh\* target,\s*const XMLCh\* data\) \{)\s*flushText\(\);|\1
hooks: comments passed on|src/build/build_elements.cpp|default|owner\.comment\(innermost\(\), std::u16string_view\(chars, length\)\);|(void)chars; (void)length;
hooks: nothing after the root|src/build/frame_chain.h|default| \x7c\x7c frame\.starts\.empty\(\)\) return nullptr;|) return nullptr;
hooks: the end of an element|src/build/build_elements.cpp|default|owner\.finish\(frame\.stack\.top\(\)\);|
hooks: placed where the element starts|src/build/build_elements.cpp|default|ErrorPlace::set\(error, frame\.document\.name, start\.line, start\.column\);|
text: runs of blanks skipped|include/xmlfactory/detail/text_run.h|default|\(mode == TextRuns::kAll \x7c\x7c !isBlank\(text_\)\)|(static_cast<void>(mode), true)
text: a run ends at a start tag|src/build/build_elements.cpp|default|flushText\(\);\s*const XMLCh\* key|const XMLCh* key
text: placed where the run ends|src/build/build_text.cpp|default|if \(error\.line\(\) == 0 && frame\.text\.endLine\(\) != 0\) \{|if (false) {
keys: the namespace URI|src/build/build_elements.cpp|default|if \(\*uri != 0\) frame\.key[^;]*;|
cleared: before out of memory is reported|src/build/build_run.cpp|default|inner\.stack\.clear\(\);|
children: each to its own parent|src/build/product_stack.h|default|products_\.back\(\)\.get\(\)|products_.front().get()
deleted: innermost first|src/build/product_stack.h|default|while \(!products_\.empty\(\)\) products_\.pop_back\(\);|{ for (auto& product : products_) product.reset(); products_.clear(); }
freed: blocks the parser loses|src/input/parse_memory.cpp|asan|while \(blocks\.next != &blocks\) \{.*?\n  \}|
freed: no size beyond the header|src/input/parse_memory.cpp|default|if \(size > SIZE_MAX - sizeof\(Header\)\) \{|if (false) {
values: integer range|src/values/value_reader.cpp|default|result = std::from_chars\(buffer, end, value, 10\);|long long wide{}; result = std::from_chars(buffer, end, wide, 10); value = static_cast<T>(wide);
values: the whole value a number|include/xmlfactory/detail/number_reading.h|default|if \(numberLength<T>\(text\) != text\.size\(\)\) return std::nullopt;|
values: the range of the type|src/values/value_reader.cpp|default|if \(result\.ec != std::errc\(\)\) return false;|
values: an exponent has digits|include/xmlfactory/detail/number_reading.h|default|if \(end != exponent\) i = end;|i = end;
values: only whitespace trimmed|include/xmlfactory/detail/xml_space.h|default|return c == u' ' \x7c\x7c c == u'\\t' \x7c\x7c c == u'\\n' \x7c\x7c c == u'\\r';|return c <= u' ';
strict: an unknown attribute refused|include/xmlfactory/detail/element_reading.h|default|if \(!known\) refuseUnknown\(i, first, last\);|
strict: other namespaces allowed|include/xmlfactory/detail/element_reading.h|default|if \(!uri\.empty\(\) && uri != namespaceUri\(\)\) continue;|
unknown: skipped|src/build/build_elements.cpp|default|if \(unknown == UnknownElements::kSkip && element\.depth\(\) > 1\)|if (false)
unknown: an unknown root refused|src/build/build_elements.cpp|default|UnknownElements::kSkip && element\.depth\(\) > 1|UnknownElements::kSkip
unknown: everything inside passed over|src/build/build_elements.cpp|default|\+\+frame\.skipping;|
unknown: no text inside gathered|src/build/build_text.cpp|default| \x7c\x7c frame\.skipping > 0\) return;|) return;
errors: the limit|src/errors/error_list.cpp|default|if \(errors\.size\(\) \+ listed\.size\(\) >= limit_\) throw;|
errors: only errors of content collected|src/errors/error_list.cpp|default| \x7c\x7c !goesOn\(error\)\) throw;|) throw;
errors: one policy for a list|src/errors/error_list.cpp|default|if \(!isContentError\(listed\.kind\(\)\)\) return false;|static_cast<void>(listed);
errors: no more than the limit|src/errors/error_list.cpp|default|if \(errors\.size\(\) >= limit_\) break;|
errors: a failed run let go of|include/xmlfactory/detail/text_run.h|default|struct Done \{.*?\} done\{\*this\};|
includes: an error names the include that led to it|src/build/build_run.cpp|default|if \(\(outer\.locator != nullptr \x7c\x7c outer\.resolving != nullptr\) &&\s*error\.line\(\) != 0\) \{|if (false) {
includes: only a placed error|src/build/build_run.cpp|default|\) &&\s*error\.line\(\) != 0\) \{|)) {
includes: listed errors name the include too|src/errors/error_place.cpp|default|if \(error\.errors_\) \{.*?\n  \}\n|
errors: a build within brings its list|src/errors/error_list.cpp|default|for \(CreateError& each : listed\) errors\.push_back\(std::move\(each\)\);|errors.push_back(std::move(listed.front()));
includes: opened beneath the root|src/input/file_opener.cpp|default|how\.resolve = RESOLVE_BENEATH \x7c RESOLVE_NO_MAGICLINKS;|how.resolve = 0;
includes: the walk stays beneath the root|src/input/file_opener.cpp|default|if \(folders\.empty\(\)\) return failWith\(EXDEV\);|if (folders.empty()) continue;
includes: none without a root|src/input/include_resolver.cpp|default|if \(!root \x7c\x7c |if (
includes: only files|src/input/file_opener.cpp|default|\x7c\x7c !S_ISREG\(status\.st_mode\)\) \{|) {
includes: a source's cycle refused|src/input/source_input.cpp|default|if \(knownAs\(\*open\) == opened\.identity\) \{|if (knownAs(*open) == opened.identity && open == nullptr) {
includes: a source's empty document refused|src/input/source_input.cpp|default|if \(!opened\.input\) \{|if (false) {
budget: bytes of a source's includes capped|src/input/source_input.cpp|default|if \(got > budget\.remaining\) \{|if (false) {
attributes: found by namespace, whatever the prefix|src/values/attribute_lookup.cpp|default|if \(uri == wanted\.uri\) return|if (true) return
attributes: no namespace before the element's|src/values/attribute_lookup.cpp|default|\} else if \(uri\.empty\(\)\) \{\s*return static_cast<long>\(i\);\s*\} else if \(inElements < 0 && |} else if (uri.empty() || 
attributes: the xml prefix|src/values/attribute_lookup.cpp|default|uri = kXmlNamespace;|
includes: a cycle refused|src/input/include_resolver.cpp|default|if \(open->file && open->device == identity\.device &&|if (false &&
includes: the name of the file read|src/input/include_resolver.cpp|default|if \(read != normalPath\(joinPath\(folder, href\)\)\) \{|if (false) {
budget: elements capped|src/build/build_core.h|default|if \(\+\+elements > settings\.maxElements\) \{|if (false) {
budget: counted again for each build|src/build/build_run.cpp|default|elements = 0;|
budget: bytes of includes capped|src/input/descriptor_input.cpp|default|if \(got > budget->remaining\) \{|if (false) {
budget: the outermost document grants what it read|src/input/descriptor_input.cpp|default|if \(granted != nullptr\) granted->grant\(got\);|
budget: a file grants as it is read, not by its size|src/build/build_run.cpp|default|if \(!document\.file\) budget\.grant\(document\.bytes\);|budget.grant(document.bytes);
budget: a build within grants nothing|src/build/build_core.h|default|return level == 1 \? &budget : nullptr;|return &budget;
includes: a document resolved once|src/input/include_resolver.cpp|default|if \(document\.descriptor < 0\) return;|
includes: a set root kept at the first include|src/input/include_resolver.cpp|default|if \(document\.root\) return;|
ids: a duplicate refused|include/xmlfactory/detail/id_index.h|default|if \(!dropped\(at->second\.scope\)\) return &at->second;|
ids: one id under two names indexed once|src/build/build_elements.cpp|default|if \(again\) continue;|
ids: an unknown id refused|src/build/references.h|default|if \(!running\.optional\) unknownId\(running\.id\);|
ids: the wrong type refused|src/build/references.h|default|if \(!running\.accepts\(found->product\)\) wrongType\(running\.id\);|
ids: a failed include takes its ids back|src/build/build_includes.cpp|default|if \(ids != nullptr && fate != nullptr\) ids->rollback\(mark\);|
ids: an element not made takes its ids back|src/build/build_elements.cpp|default|if \(frame\.ids != nullptr\) frame\.ids->rollback\(mark\);|
ids: a change logged before it is made|include/xmlfactory/detail/id_index.h|default|if \(changes_\.size\(\) == changes_\.capacity\(\)\) \{|if (false) {
ids: a dropped include forgotten|include/xmlfactory/detail/id_index.h|default| \x7c\x7c dropped\(found->second\.scope\)\)|)
references: the list may grow while they run|src/build/references.h|default|for \(std::size_t i = 0; i < ids\.references\(\)\.size\(\); \+\+i\)|for (std::size_t i = 0, n = ids.references().size(); i < n; ++i)
hooks: an unfinished element takes its ids back|src/build/build_elements.cpp|default|if \(frame\.ids != nullptr\) frame\.ids->rollback\(start\.ids\);\s*if \(frame\.stack\.size\(\) >= 2\)|if (frame.stack.size() >= 2)
hooks: a refused child takes its ids back|src/build/build_elements.cpp|default|if \(!taken && frame\.ids != nullptr\) frame\.ids->rollback\(start\.ids\);|(void)taken;
errors: listed in document order|src/build/build_run.cpp|default|inDocumentOrder\(error, inner\.document\.name\);|
errors: a stable order|src/errors/error_order.cpp|default|order\[left\] <= order\[right\]|order[left].line < order[right].line
refusal: the fallback kept during a build|src/build/build_handle.cpp|default|if \(building\(\)\) \{\s*throw std::logic_error\("setFallback: a build is under way"\);\s*\}|
refusal: the source kept during a build|include/xmlfactory/detail/factory_members.h|default|if \(xmlfactoryBuild_\.building\(\)\) \{\s*throw std::logic_error\(\s*"setIncludeSource: a build is under way"\);\s*\}|
fallback: an empty one is none|include/xmlfactory/detail/unique_function.h|default|return !static_cast<bool>\(call\);|return false;
flushed: output left when destroyed|app/line_output.cpp|default|LineOutput::~LineOutput\(\) \{ drain\(\); \}|LineOutput::~LineOutput() {}
warnings: a cap on those kept|src/errors/warning_list.cpp|default|if \(kept_\.size\(\) >= limit_\) \{|if (false) {
warnings: formatted with their severity|src/errors/create_error.cpp|default|if \(error\.severity\(\) == CreateError::Severity::kWarning\) line \+= "warning: ";|
formatError: a UTF-16 key kept in UTF-8|include/xmlfactory/factory.h|default|if constexpr \(detail::isUtf16Key<Key>\) \{|if constexpr (false) {
formatError: an element key kept in UTF-8|src/text/key_writer.cpp|default|Utf8Copy::set\(error, std::move\(utf8\)\);|
formatError: a UTF-16 key on one line|src/text/key_writer.cpp|default|if \(Conversion::isLineBreak\(unit\)\) unit = u' ';|(void)unit;
ids: first wins only when asked|src/build/build_elements.cpp|default|if \(settings\.duplicateIds == DuplicateIds::kRefuse\) \{|if (false) {
entities: attribute defaults charged|src/build/build_entities.cpp|default|current->entities\.chargeAttributes\(viewOf\(value\)\.size\(\)\);|
entities: one total for a build and its includes|src/input/entity_budget.cpp|default|if \(\*build_ > total_\) throw refusal\(name, true\);|if (produced_ > total_) throw refusal(name, true);
external DTD ignored: no validation|src/input/reader.cpp|default|(scannerOf\(\*getValidator\(\)\)\)) \{\}|\1 { setFeature(xercesc::XMLUni::fgSAX2CoreValidation, true); }
external DTD ignored: the DTD ends with the internal subset|src/input/reader.cpp|default|if \(external_ && lexical != nullptr\) lexical->endDTD\(\);|(void)lexical;
includes: no root of a handle about to go|include/xmlfactory/included.h|default|  Product\* get\(\) const&& = delete;|
declared: a child not taken refused|src/build/build_elements.cpp|default|refusesChild\(frame\.starts\.back\(\)\.rule, key\)\) \{|false) {
declared: an unknown key left to its policy|src/build/build_elements.cpp|default|rule->accepts\(key\) .. creators\.find\(key\) == nullptr\) \{|rule->accepts(key)) {
declared: text refused|src/build/build_text.cpp|default|if \(checksContent && refusesText\(chars, length\)\) return;|
declared: text refused once|src/build/build_text.cpp|default|if \(!start\.textRefused\) \{|if (true) {
declared: the rule taken and cleared|src/build/build_elements.cpp|default|std::exchange\(this->declared, nullptr\)|this->declared
declared: no rule left by a null product|include/xmlfactory/detail/declared_creator.h|default|if \(product\) declared_\.declare|declared_.declare
declared: refusals of content collected|include/xmlfactory/detail/error_list.h|default|case CreateError::Kind::kChildNotAllowed:\s*case CreateError::Kind::kTextNotAllowed:|
declared: an unknown attribute refused|src/build/declared_attributes.cpp|default|if \(unknown >= 0\) \{|if (false) {
declared: a missing attribute refused|include/xmlfactory/detail/declared_attributes.h|default|if \(found < 0 && required_\[i\]\)|if (found < 0 && false)
declared: one in no namespace first|src/values/attribute_lookup.cpp|default|if \(found\[j\] < 0 ..\s*!viewOf\(attributes\.getURI\(static_cast<XMLSize_t>\(found\[j\]\)\)\)\s*\.empty\(\)\) \{|if (found[j] < 0) {
declared: a default checked|include/xmlfactory/element_declaration.h|default|if \(!value\) detail::DeclarationCore::refuseDefault\(name\);|
declared: a group means one set of keys|src/schema/vocabulary.cpp|default|if \(std::set<std::u16string>\(known\.keys\.begin\(\), known\.keys\.end\(\)\) !=\s*keys\) \{|if (false) {
hint: no hint for a short name|include/xmlfactory/detail/hint.h|default|return length < 3 \? 0 : |return 
hint: only close names|src/errors/hint.cpp|default|if \(distance > limit .. distance > best\) continue;|if (distance > best) continue;
declared: an attribute declared twice refused|include/xmlfactory/element_declaration.h|default|core_\.refuseTwice\(name\);|
declared: a name with whitespace refused|include/xmlfactory/element_declaration.h|default|detail::DeclarationCore::refuseSpaces\(name, each\.first\);|
declared: a group of two meanings in one declaration|src/schema/vocabulary.cpp|default|for \(std::size_t j = 0; j < i; \+\+j\) refuseOther\(group, element\.groups\[j\]\);|
schemas: a base name checked|src/schema/xml_schema_writer.cpp|default|if \(!\(\(c >= 'a' && c <= 'z'\)|if (false && !((c >= 'a' && c <= 'z')
read to the end: a NUL refused|src/build/build_run.cpp|default|if \(!inputRead\(frame\.locator\)\) \{|if (false) {
read to the end: a reader with characters left|src/input/reader.cpp|default|reader->charsLeftInBuffer\(\) == 0|true
report: a warning gone on from is no error|src/build/build_run.cpp|default|if \(read\) inner\.stop\.forgetReport\(\);|
schemas: the XML namespace under the prefix xml|src/schema/xml_schema_writer.cpp|default|if \(files_\[file\] == kXmlNamespace\) return "xml";|
schemas: the greatest float as a double compares it|include/xmlfactory/value_reader.h|default|type\.maxInclusive = "3\.4028235677973362E38";|type.maxInclusive = "3.4028235E38";
schemas: the least float as a double compares it|include/xmlfactory/value_reader.h|default|type\.minInclusive = "-3\.4028235677973362E38";|type.minInclusive = "-3.4028235E38";
schemas: the longest number of a float or double|include/xmlfactory/value_reader.h|default|type\.longestNumber = detail::kLongestNumber;|
schemas: a number's length in XML Schema|src/schema/simple_types.h|default|type\.longestNumber != 0\s*\? numberLengthPattern\(type\.longestNumber\)\s*: type\.pattern|type.pattern
schemas: a number's length narrows a built-in type|src/schema/simple_types.h|default|!type\.alsoAllowed\.empty\(\) .. type\.longestNumber != 0;|!type.alsoAllowed.empty();
schemas: a number's length beside its pattern|src/schema/simple_types.h|default|if \(type\.longestNumber != 0 && !type\.pattern\.empty\(\)\) \{|if (false) {
schemas: a number's length in RELAX NG|src/schema/relax_ng_writer.cpp|default|param\("pattern", length\);|
layers: no include of a higher rank|tests/include_layers.py|default|theirs\[1\] > own\[1\]|theirs[1] > own[1] + 9
layers: sources of src/ only under the switch|tests/include_layers.py|default|if not switched:|if False:
layers: every file in a part|tests/include_layers.py|default|if own is None:|if own is None and False:
LIST
)

# Builds the scratch copy under `preset` and runs its quick tests; prints
# "killed" when a test fails, "survived" when all pass.
run_tests() {
  local preset=$1 log=$scratch/log
  # Less optimisation builds faster; the tests set no bound it would miss.
  cmake --preset "$preset" -S "$scratch/tree" -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
    -DXMLFACTORY_DOCS=OFF >"$log" 2>&1 &&
    cmake --build --preset "$preset" -j "$(nproc)" >>"$log" 2>&1 ||
    { echo "killed (does not build)"; return; }
  if ctest --preset "$preset" -j "$(nproc)" -E "$quick" --timeout 60 \
      >>"$log" 2>&1; then
    echo "survived"
  else
    local failed
    # The failed tests, not the skipped ones that ctest lists beside them.
    failed=$(grep -E '^\s+[0-9]+ - .* \((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Child aborted)\)' \
      "$log" | sed -E 's/^\s+[0-9]+ - //' | cut -d' ' -f1)
    echo "killed by $(echo "$failed" | head -2 | paste -sd ' ')" \
      "($(echo "$failed" | wc -l) failed)"
  fi
}

mkdir "$scratch/tree"
git ls-files -z | xargs -0 cp --parents -t "$scratch/tree"
cd "$scratch/tree"
git init -q && git add -A && git -c user.name=m -c user.email=m@m commit -qm base
echo "unmutated (default): $(run_tests default)"

printf '%s\n' "$mutants" | while IFS='|' read -r name file preset regex replacement; do
  [[ $name =~ $pattern ]] || continue
  git checkout -q -- .
  python3 - "$file" "$regex" "$replacement" <<'PY'
import re, sys
path, regex, replacement = sys.argv[1], sys.argv[2], sys.argv[3]
text = open(path).read()
mutated, count = re.subn(regex, replacement.replace('\\n', '\n'), text, count=1, flags=re.S)
if count != 1:
    sys.exit(f"no match for {regex!r} in {path}")
open(path, 'w').write(mutated)
PY
  echo "$name ($preset): $(run_tests "$preset")"
done
