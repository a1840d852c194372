library(testthat)
library(velmin)

test_check("velmin")
