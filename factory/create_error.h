#ifndef FACTORY_CREATE_ERROR_H_
#define FACTORY_CREATE_ERROR_H_

#include <stdexcept>

/// The one exception by which every failure to build is reported.
class CreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

#endif  // FACTORY_CREATE_ERROR_H_
