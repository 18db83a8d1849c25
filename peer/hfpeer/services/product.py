"""The product's own server: API host, image host, mobile host and the app-store lookup."""

from ..core import Service, json_reply


class ProductApi(Service):
    name = "product_api"

    def handle(self, req, world):
        return None


class ProductImage(Service):
    name = "product_image"


class ProductMobile(Service):
    name = "product_mobile"


class AppStore(Service):
    name = "appstore"

    def handle(self, req, world):
        if req.path == "/lookup":
            return json_reply({"resultCount": 0, "results": []})
        return None
