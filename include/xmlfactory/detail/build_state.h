#ifndef XMLFACTORY_DETAIL_BUILD_STATE_H_
#define XMLFACTORY_DETAIL_BUILD_STATE_H_

// The build core (build_core.h), and its members, defined by concern.
#include <xmlfactory/detail/build_core.h>
#include <xmlfactory/detail/build_elements.h>
#include <xmlfactory/detail/build_entities.h>
#include <xmlfactory/detail/build_includes.h>
#include <xmlfactory/detail/build_references.h>
#include <xmlfactory/detail/build_relay.h>
#include <xmlfactory/detail/build_run.h>
#include <xmlfactory/detail/build_text.h>

#endif  // XMLFACTORY_DETAIL_BUILD_STATE_H_
