"""The registry of services, one port each. The order is the order of seeding."""

from .map import MapService
from .netease import NeteaseService
from .product import ProductApi, ProductImage, ProductMobile, AppStore
from .sina_v1 import SinaV1Service
from .sina_v2 import SinaV2Service
from .sohu import SohuService
from .tencent import TencentApiService, TencentTokenService

# Microblog services and the map lookup (their modules sit beside this file).
MICROBLOG_SERVICES = [SinaV1Service, SinaV2Service, TencentApiService, TencentTokenService, NeteaseService,
                      SohuService, MapService]

PRODUCT_SERVICES = [ProductApi, ProductImage, ProductMobile, AppStore]

# Microblog services seed first: the product server's bindings refer to their accounts and posts.
SERVICE_CLASSES = MICROBLOG_SERVICES + PRODUCT_SERVICES
