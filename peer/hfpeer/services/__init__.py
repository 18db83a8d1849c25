"""The registry of services, one port each. The order is the order of seeding."""

from .product import ProductApi, ProductImage, ProductMobile, AppStore

# Microblog services and the map lookup (their modules sit beside this file).
MICROBLOG_SERVICES = []

PRODUCT_SERVICES = [ProductApi, ProductImage, ProductMobile, AppStore]

# Microblog services seed first: the product server's bindings refer to their accounts and posts.
SERVICE_CLASSES = MICROBLOG_SERVICES + PRODUCT_SERVICES
